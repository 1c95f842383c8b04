/*
 * Supports the tile-sheet tests: a fixed table of which parts of each 32 x 32 tile are sea, a
 * loader that splits a picture into colour and alpha arrays, and lookups of tiles in a sheet laid
 * out left to right in rows of 32-pixel tiles.
 */
#include "level_tables.h"

#include "support/PictureFile.h"

namespace leveltest {

namespace {
struct Rule { std::vector<int> tiles; std::vector<Rect> rects; };
const std::vector<Rule>& rules() {
    // A tile listed in two rules gets the first rule's rects from waterRects, but waterRuleTiles
    // lists it twice.
    static const std::vector<Rule> table = {
        {{1, 48, 50, 92, 101}, {{0, 32, 0, 32}}},
        {{2, 32, 93, 102, 109, 111}, {{0, 15, 0, 32}}},
        {{7, 91, 99, 110, 112, 120}, {{20, 32, 0, 32}}},
        {{8, 18, 72, 74, 75}, {{0, 32, 0, 13}}},
        {{30, 39, 41, 45}, {{0, 32, 12, 32}}},
        {{9, 21, 80, 113}, {{0, 32, 0, 15}, {18, 32, 0, 32}}},
        {{13, 69, 100}, {{0, 32, 16, 32}, {18, 32, 0, 32}}},
        {{17, 28}, {{0, 32, 0, 15}, {0, 15, 0, 32}}},
        {{29, 121}, {{0, 15, 0, 32}, {0, 32, 16, 32}}},
    };
    return table;
}
}  // namespace

const RGB SNOW{167, 185, 194};
const RGB ICE{220, 228, 233};

std::vector<Rect> waterRects(int tile) {
    for (const Rule& rule : rules())
        for (int t : rule.tiles)
            if (t == tile) return rule.rects;
    // Tiles with no water rule get no sea rects at all.
    return {};
}

std::vector<int> waterRuleTiles() {
    std::vector<int> all;
    for (const Rule& rule : rules()) all.insert(all.end(), rule.tiles.begin(), rule.tiles.end());
    return all;
}

Picture loadPicture(const std::string& path) {
    const testsupport::PictureFile file = testsupport::loadPictureFile(path);
    Picture pic;
    pic.w = file.width;
    pic.h = file.height;
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            const uint8_t* p = file.at(x, y);
            pic.px.push_back({p[0], p[1], p[2]});
            pic.alpha.push_back(p[3]);
        }
    return pic;
}

RGB tilePixel(const Picture& sheet, int t, int x, int y) {
    // Tiles are numbered from 1: with a 320-pixel-wide sheet, tile 12 gives k = 352, so it starts
    // at x 32 in the second row, y 32.
    int k = (t - 1) * 32;
    return sheet.at(k % sheet.w + x, (k / sheet.w) * 32 + y);
}

double tileShare(const Picture& sheet, int t, RGB c) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) n += tilePixel(sheet, t, x, y) == c;
    // 1024 is the 32 x 32 pixels of a tile, so the result runs from 0 to 1.
    return n / 1024.0;
}

std::string runFolder() { return SANTA_RUN_DIR; }

}  // namespace leveltest
