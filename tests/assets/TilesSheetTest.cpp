// The tile sheet and the overlay pieces as the game loads them from its run folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "LevelTables.h"
#include "world/TileTables.h"

using namespace leveltest;

namespace {

const Picture& sheet() {
    static Picture pic = loadPicture(runFolder() + "/gfx/Tiles1.bmp");
    return pic;
}

std::set<RGB> coloursOf(int tile) {
    std::set<RGB> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) colours.insert(tilePixel(sheet(), tile, x, y));
    return colours;
}

bool inRects(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects)
        if (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2) return true;
    return false;
}

}  // namespace

TEST(TileSheet, HoldsAtLeast123WholeTiles) {
    ASSERT_TRUE(sheet().loaded());
    EXPECT_EQ(sheet().w % 32, 0);
    EXPECT_EQ(sheet().h % 32, 0);
    EXPECT_GE((sheet().w / 32) * (sheet().h / 32), 123);
}

// The map marks sea by tile number; the picture must agree, or Santa drowns on snow or walks
// on water. Open water (tile 1) defines which colours are sea.
TEST(TileSheet, WaterLiesExactlyWhereEachTilesWaterRuleSays) {
    ASSERT_TRUE(sheet().loaded());
    const std::set<RGB> sea = coloursOf(1);
    ASSERT_GE(sea.size(), 2u);
    for (int t : waterRuleTiles()) {
        std::vector<Rect> rects = waterRects(t);
        int wrongWater = 0, wrongLand = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                bool isSea = sea.count(tilePixel(sheet(), t, x, y)) > 0;
                bool wanted = inRects(rects, x, y);
                if (isSea != wanted && firstX < 0) firstX = x, firstY = y;
                wrongWater += wanted && !isSea;
                wrongLand += !wanted && isSea;
            }
        EXPECT_EQ(wrongWater, 0) << "tile " << t << ": not sea inside its water, first at " << firstX << "," << firstY;
        EXPECT_EQ(wrongLand, 0) << "tile " << t << ": sea outside its water, first at " << firstX << "," << firstY;
    }
}

// Footprints need the exact snow colour under both feet; ice must read as ice at the probe.
TEST(TileSheet, GroundOfTheLevelIsMostlyExactSnowAndIcePatchesAreIce) {
    ASSERT_TRUE(sheet().loaded());
    std::map<int, int> uses;
    for (int i = 0; i < LEVEL_CELLS; ++i) uses[levelGround[i]]++;
    int land = 0, snowCells = 0, iceCells = 0;
    for (const auto& [tile, n] : uses) {
        if (!waterRects(tile).empty() && waterRects(tile)[0].x2 - waterRects(tile)[0].x1 == 32 &&
            waterRects(tile)[0].y2 - waterRects(tile)[0].y1 == 32)
            continue;
        land += n;
        if (tileShare(sheet(), tile, SNOW) >= 0.85) snowCells += n;
        if (tileShare(sheet(), tile, ICE) >= 0.6) iceCells += n;
    }
    EXPECT_GT(snowCells, land / 2) << "most of the land should be open snow";
    EXPECT_GE(iceCells, 20) << "the level needs ice patches";
    // the start cell itself is open snow
    EXPECT_GE(tileShare(sheet(), ground(7, 16), SNOW), 0.85);
}

// An object blocks where its picture stands: each footprint lies within the box of the opaque pixels
// of the object's overlay piece, reaches deep enough into its cell that feet in the
// object's row are behind it (the piece is drawn over them), and is thicker than Santa's
// longest step, but where it goes on into the neighbouring tile (a trunk).
TEST(TileSheet, FootprintsStandUnderTheirObjectsPictures) {
    for (int i = 0; i < FOOTPRINT_RULE_COUNT; ++i) {
        const int tile = FOOTPRINT_RULES[i].tile;
        SCOPED_TRACE(tile);
        int overlay = -1;
        for (int r = 0; r < LEVEL_ROWS && overlay < 0; ++r)
            for (int c = 0; c < LEVEL_COLUMNS && overlay < 0; ++c)
                if (ground(r, c) == tile)
                    for (int k = 0; k < OVERLAY_COUNT; ++k)
                        if (OVERLAY_IDS[k] == code(r, c)) overlay = k;
        ASSERT_GE(overlay, 0) << "no overlay piece is drawn over this object";
        const Picture over = loadPicture(runFolder() + "/" + OVERLAY_FILES[overlay]);
        ASSERT_TRUE(over.loaded());
        int x1 = 32, x2 = 0, y1 = 32, y2 = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (over.alphaAt(x, y) == 255) {
                    x1 = std::min(x1, x), x2 = std::max(x2, x + 1);
                    y1 = std::min(y1, y), y2 = std::max(y2, y + 1);
                }
        for (const Rect& f : footprintRects(tile)) {
            EXPECT_TRUE(f.x1 >= x1 && f.x2 <= x2 && f.y1 >= y1 && f.y2 <= y2)
                << "footprint " << f.x1 << "-" << f.x2 << " x " << f.y1 << "-" << f.y2 << " outside the picture "
                << x1 << "-" << x2 << " x " << y1 << "-" << y2;
            EXPECT_GE(f.y2, 26) << "feet fit in front of it within its row";
            EXPECT_GE(f.y2 - f.y1, 10);
            EXPECT_TRUE(f.x2 - f.x1 >= 10 || f.x1 == 0 || f.x2 == 32) << "too thin to stop a step";
        }
    }
}

// An overlay piece is drawn over a character standing behind a tall object: it must be the
// very pixels of the object's ground tile, with the ground around it transparent.
TEST(TileSheet, OverlayPiecesRepeatTheirGroundTilesExactly) {
    ASSERT_TRUE(sheet().loaded());
    const int* ids = OVERLAY_IDS;
    for (int i = 0; i < OVERLAY_COUNT; ++i) {
        const char* name = OVERLAY_FILES[i];
        Picture over = loadPicture(runFolder() + "/" + name);
        ASSERT_TRUE(over.loaded()) << name;
        EXPECT_EQ(over.w, 32);
        EXPECT_EQ(over.h, 32);
        std::set<int> tiles;
        for (int r = 0; r < LEVEL_ROWS; ++r)
            for (int c = 0; c < LEVEL_COLUMNS; ++c)
                if (code(r, c) == ids[i]) tiles.insert(ground(r, c));
        ASSERT_EQ(tiles.size(), 1u) << "overlay id " << ids[i] << " stands on one kind of tile";
        int t = *tiles.begin(), opaque = 0, mismatched = 0, halfTransparent = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t a = over.alphaAt(x, y);
                halfTransparent += a != 0 && a != 255;
                if (a == 255) {
                    ++opaque;
                    mismatched += !(over.at(x, y) == tilePixel(sheet(), t, x, y));
                }
            }
        EXPECT_GT(opaque, 60) << name << " hides nothing";
        EXPECT_LT(opaque, 1024) << name << " hides the ground as well";
        EXPECT_EQ(mismatched, 0) << name << " differs from tile " << t;
        EXPECT_EQ(halfTransparent, 0) << name;
    }
}
