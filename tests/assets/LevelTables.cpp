/*
 * Supplies the helpers the level and tile-sheet tests share, on top of the generated tile tables.
 * Water and footprint rectangles are looked up by tile number. Pictures are unpacked into
 * row-major colour and alpha vectors, and tile pixels are addressed inside the sheet.
 */
#include "LevelTables.h"

#include "support/PictureFile.h"

#include "world/TileTables.h"

namespace leveltest {

const RGB SNOW{marker::SNOW[0], marker::SNOW[1], marker::SNOW[2]};
const RGB ICE{marker::ICE[0], marker::ICE[1], marker::ICE[2]};

namespace {

// The rectangles of a tile's row in one of the generated tables (water or footprints).
template <typename Rule, size_t N>
std::vector<Rect> rectsOf(const Rule (&rules)[N], int tile) {
    // Linear scan where the first rule for the tile wins and only its first `count` rectangles are
    // copied; a tile with no rule yields an empty vector.
    for (const Rule& rule : rules)
        if (rule.tile == tile) {
            std::vector<Rect> rects;
            for (int i = 0; i < rule.count; ++i)
                rects.push_back({rule.rects[i].x1, rule.rects[i].x2, rule.rects[i].y1, rule.rects[i].y2});
            return rects;
        }
    return {};
}

}  // namespace

std::vector<Rect> waterRects(int tile) { return rectsOf(WATER_RULES, tile); }

std::vector<Rect> footprintRects(int tile) { return rectsOf(FOOTPRINT_RULES, tile); }

std::vector<int> waterRuleTiles() {
    std::vector<int> all;
    for (const WaterRule& rule : WATER_RULES) all.push_back(rule.tile);
    return all;
}

Picture loadPicture(const std::string& path) {
    const testsupport::PictureFile file = testsupport::loadPictureFile(path);
    Picture pic;
    pic.w = file.width;
    pic.h = file.height;
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            // Reads four bytes per pixel, taking the fourth as alpha; pushing row by row keeps
            // index y*w+x in step with Picture::at.
            const uint8_t* p = file.at(x, y);
            pic.px.push_back({p[0], p[1], p[2]});
            pic.alpha.push_back(p[3]);
        }
    return pic;
}

RGB tilePixel(const Picture& sheet, int t, int x, int y) {
    // Tiles run left to right in 32-pixel squares, wrapping at the sheet width: with a 320-wide
    // sheet, tile 12 gives k=352, so x starts at 32 and y at 32.
    int k = (t - 1) * 32;
    return sheet.at(k % sheet.w + x, (k / sheet.w) * 32 + y);
}

double tileShare(const Picture& sheet, int t, RGB c) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) n += tilePixel(sheet, t, x, y) == c;
    // Exact matches over the tile's 1024 pixels, so 512 matches give 0.5.
    return n / 1024.0;
}

std::string runFolder() { return SANTA_RUN_DIR; }

}  // namespace leveltest
