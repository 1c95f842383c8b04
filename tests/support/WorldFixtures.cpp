/*
 * Builds the Allegro fixtures that the map, Santa and penguin tests draw with and load: one-colour
 * memory bitmaps, bitmaps whose pixels encode their own coordinates, tile sheets, and picture
 * files saved into a temporary folder. The bitmap makers start Allegro through
 * initAllegroWithoutDisplay, so any helper may be a process's first Allegro call. Helpers that
 * draw save and restore the caller's target bitmap. PictureFolder writes its files under its own
 * path, taking names and counts from the Santa, penguin and tile tables.
 */
#include "support/WorldFixtures.h"

#include "penguins/Penguin.h"
#include "santa/Santa.h"
#include "world/TileTables.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include <allegro5/allegro_image.h>

namespace fs = std::filesystem;

namespace testsupport {

void initAllegroWithoutDisplay()
{
    // A failed start throws before the flag is set, so the next call tries again.
    static bool started = false;
    if (started) return;
    // Clearing DISPLAY before al_init keeps Allegro from finding an X display.
    unsetenv("DISPLAY");
    if (!al_init() || !al_init_image_addon()) throw std::runtime_error("Allegro did not start");
    started = true;
}

ALLEGRO_BITMAP* solidBitmap(int width, int height, ALLEGRO_COLOR color)
{
    initAllegroWithoutDisplay();
    ALLEGRO_STATE state;
    // The new-bitmap flags are saved too, so the memory-bitmap flag does not leak into bitmaps the
    // caller creates later; the caller destroys the result.
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(width, height);
    al_set_target_bitmap(bitmap);
    al_clear_to_color(color);
    al_restore_state(&state);
    return bitmap;
}

Rgb pixelAt(ALLEGRO_BITMAP* bitmap, int x, int y)
{
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(bitmap, x, y), &r, &g, &b);
    return {r, g, b};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

Rgb rgbOf(ALLEGRO_COLOR color)
{
    unsigned char r, g, b;
    al_unmap_rgb(color, &r, &g, &b);
    return {r, g, b};
}

// The fixture colours keep clear of the map's marker colours: none of those has a green of
// 120, 30, 50 or 200.
ALLEGRO_COLOR santaImageColor(int slot) { return al_map_rgb(5 + slot * 10, 120, 30); }
ALLEGRO_COLOR penguinSpriteColor(int index) { return al_map_rgb(10 + index * 20, 30, 120); }
ALLEGRO_COLOR overlayColor(int index) { return al_map_rgb(10 + index * 8, 50, 200); }
// Red is the tile's low byte and blue is 100 plus bits 8 to 14, so tiles 1 to 32767 get distinct
// colours; tile 300 gives (44, 200, 101).
ALLEGRO_COLOR tileColor(int tile) { return al_map_rgb(tile & 0xFF, 200, 100 + ((tile >> 8) & 0x7F)); }

Rgb positionColor(int x, int y)
{
    // Channels stay below 256 for x up to 71 and y up to 61; pixel (2, 5) is (46, 30, 77).
    return {static_cast<uint8_t>(40 + 3 * x), static_cast<uint8_t>(10 + 4 * y), 77};
}

ALLEGRO_BITMAP* positionBitmap(int width, int height)
{
    ALLEGRO_BITMAP* bitmap = solidBitmap(width, height, al_map_rgb(0, 0, 0));
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = positionColor(x, y);
            al_put_pixel(x, y, al_map_rgb(c.r, c.g, c.b));
        }
    al_restore_state(&state);
    return bitmap;
}

ALLEGRO_BITMAP* makeTileSheet(int tileCount, int sheetColumns)
{
    initAllegroWithoutDisplay();
    // Rows round up: 12 tiles in 4 columns give 3 rows, and squares past the last tile keep the
    // fill colour (1, 1, 1).
    const int sheetRows = (tileCount + sheetColumns - 1) / sheetColumns;
    ALLEGRO_BITMAP* sheet = solidBitmap(sheetColumns * 32, sheetRows * 32, al_map_rgb(1, 1, 1));
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(sheet);
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(sheet, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE);
    // Tile t sits at column (t - 1) % sheetColumns and row (t - 1) / sheetColumns, so with 4
    // columns tile 6 fills the square at (32, 32).
    for (int t = 1; t <= tileCount; ++t) {
        const int x0 = ((t - 1) % sheetColumns) * 32;
        const int y0 = ((t - 1) / sheetColumns) * 32;
        for (int y = y0; y < y0 + 32; ++y)
            for (int x = x0; x < x0 + 32; ++x) al_put_pixel(x, y, tileColor(t));
    }
    // The pixel writes run whether or not the lock succeeded; only the unlock depends on it.
    if (region) al_unlock_bitmap(sheet);
    al_restore_state(&state);
    return sheet;
}

PictureFolder::PictureFolder() : TempWorkFolder("test") { initAllegroWithoutDisplay(); }

void PictureFolder::writeBitmap(const std::string& relative, ALLEGRO_BITMAP* bitmap)
{
    const fs::path file = fs::path(path()) / relative;
    fs::create_directories(file.parent_path());
    // The format follows the file's extension, and a failure throws at once.
    if (!al_save_bitmap(file.string().c_str(), bitmap))
        throw std::runtime_error("cannot save " + file.string());
}

void PictureFolder::writeImage(const std::string& relative, int width, int height,
                                ALLEGRO_COLOR color)
{
    ALLEGRO_BITMAP* bitmap = solidBitmap(width, height, color);
    writeBitmap(relative, bitmap);
    al_destroy_bitmap(bitmap);
}

void PictureFolder::remove(const std::string& relative) { fs::remove(fs::path(path()) / relative); }

void PictureFolder::writeSantaImages()
{
    for (int slot = 0; slot < SANTA_IMAGE_COUNT; ++slot)
        writeImage(SANTA_IMAGE_FILES[slot], 66, 58, santaImageColor(slot));
}

void PictureFolder::writePenguinSprites()
{
    for (int i = 0; i < PENGUIN_IDLE_FRAMES; ++i)
        writeImage(PENGUIN_IDLE_FILES[i], 40, 48, penguinSpriteColor(i));
    for (int i = 0; i < PENGUIN_RUN_FRAMES; ++i)
        writeImage(PENGUIN_RUN_FILES[i], 40, 48, penguinSpriteColor(PENGUIN_IDLE_FRAMES + i));
    writeImage(PENGUIN_ALARM_MARK_FILE, 14, 21,
               penguinSpriteColor(PENGUIN_IDLE_FRAMES + PENGUIN_RUN_FRAMES));
}

void PictureFolder::writeMapImages(int tileCount, int sheetColumns)
{
    ALLEGRO_BITMAP* sheet = makeTileSheet(tileCount, sheetColumns);
    writeBitmap("gfx/Tiles1.bmp", sheet);
    al_destroy_bitmap(sheet);
    for (int i = 0; i < OVERLAY_COUNT; ++i) {
        char name[32];
        // Files are numbered from 1 with two digits, so index 0 is tileOver_01.png.
        std::snprintf(name, sizeof name, "gfx/tileOver_%02d.png", i + 1);
        writeImage(name, 32, 32, overlayColor(i));
    }
}

std::string lastLogLine() { return lastLine("GameLog.txt"); }

}  // namespace testsupport
