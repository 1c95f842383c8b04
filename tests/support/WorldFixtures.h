#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include <allegro5/allegro.h>

#include "support/Files.h"

// Helpers for tests of the world, Santa and the penguins: Allegro without a display, small
// bitmaps made in the test, and a temporary working folder holding the picture files the
// game's objects load (plain coloured rectangles, never the game's real art).
namespace testsupport {

// Starts Allegro and its image add-on once per process, without a connection to the X server:
// new bitmaps are memory bitmaps, and Allegro starts no thread, so tests of fatal exits can
// fork safely.
void initAllegroWithoutDisplay();

// A memory bitmap of one colour.
ALLEGRO_BITMAP* solidBitmap(int width, int height, ALLEGRO_COLOR color);

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
Rgb pixelAt(ALLEGRO_BITMAP* bitmap, int x, int y);
std::ostream& operator<<(std::ostream& out, const Rgb& c);

// A temporary working folder (see TempWorkFolder) for the pictures the game's objects load.
class PictureFolder : public TempWorkFolder {
public:
    PictureFolder();

    // Saves a one-colour picture at a path relative to the folder, making its directories.
    void writeImage(const std::string& relative, int width, int height, ALLEGRO_COLOR color);
    void writeBitmap(const std::string& relative, ALLEGRO_BITMAP* bitmap);
    void remove(const std::string& relative);
    // Every picture Santa loads, 66 x 58, each a different colour (santaImageColor).
    void writeSantaImages();
    // The seven penguin sprites, 40 x 48, each a different colour (penguinSpriteColor).
    void writePenguinSprites();
    // Every overlay piece, 32 x 32, each a different colour (overlayColor), and a
    // tile sheet of tileCount tiles in sheetColumns columns, tile t coloured tileColor(t).
    void writeMapImages(int tileCount = 12, int sheetColumns = 4);
};

ALLEGRO_COLOR santaImageColor(int slot);
ALLEGRO_COLOR penguinSpriteColor(int index);  // 0-2 idle, 3-6 running
ALLEGRO_COLOR overlayColor(int index);
ALLEGRO_COLOR tileColor(int tile);
Rgb rgbOf(ALLEGRO_COLOR color);

// A memory bitmap in which every pixel tells where it lies: positionColor(x, y). Drawn
// mirrored or from a part of it, the pixels on the target show which column and row went where.
// Up to 70 x 60 pixels.
ALLEGRO_BITMAP* positionBitmap(int width, int height);
Rgb positionColor(int x, int y);

// A tile sheet of solid tiles, tile t (from 1) in tileColor(t).
ALLEGRO_BITMAP* makeTileSheet(int tileCount, int sheetColumns);

// The last line of GameLog.txt in the working directory.
std::string lastLogLine();

}  // namespace testsupport
