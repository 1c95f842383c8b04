#pragma once

// Shared by the level and tile-sheet tests: the map's water rectangles per ground tile,
// cell accessors over the compiled-in level, and the tile sheet read into plain bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "world/LevelData.h"

namespace leveltest {

struct Rect { int x1, x2, y1, y2; };  // upper bounds exclusive

// The rectangles the map paints as sea for a ground tile number (empty: no water).
std::vector<Rect> waterRects(int tile);
// The rectangles the map paints as wall where the object of a tile stands (empty: none).
std::vector<Rect> footprintRects(int tile);
// Every tile number that has a water rule.
std::vector<int> waterRuleTiles();

inline int ground(int r, int c) { return levelGround[r * LEVEL_COLUMNS + c]; }
inline int code(int r, int c) {
    return static_cast<int8_t>((static_cast<uint16_t>(levelObjects[r * LEVEL_COLUMNS + c]) >> 8) & 0xFF);
}
inline int flags(int r, int c) { return static_cast<uint16_t>(levelObjects[r * LEVEL_COLUMNS + c]) & 0xFF; }

struct RGB {
    uint8_t r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator<(const RGB& o) const { return (r << 16 | g << 8 | b) < (o.r << 16 | o.g << 8 | o.b); }
};

struct Picture {
    int w = 0, h = 0;
    std::vector<RGB> px;
    std::vector<uint8_t> alpha;
    bool loaded() const { return w > 0; }
    RGB at(int x, int y) const { return px[y * w + x]; }
    uint8_t alphaAt(int x, int y) const { return alpha[y * w + x]; }
};

// Loads a picture through the game's own image library as a memory bitmap (no display).
Picture loadPicture(const std::string& path);
// Pixel (x, y) of tile t in the sheet, by the loader's tile geometry.
RGB tilePixel(const Picture& sheet, int t, int x, int y);
// Share of the tile's pixels that are exactly colour c.
double tileShare(const Picture& sheet, int t, RGB c);

extern const RGB SNOW;  // footprints are made only on this colour
extern const RGB ICE;   // Santa slides where his probe reads this colour

std::string runFolder();

}  // namespace leveltest
