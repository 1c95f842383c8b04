// Loading a level: the cell layers, the ground picture and the collision picture with its
// water rectangles and wall strips, the camera limits, and the image files.
#include <gtest/gtest.h>

#include <vector>

#include "core/FatalCodes.h"
#include "support/WorldFixtures.h"
#include "world/LevelData.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

// The colour both pictures hold where a cell has no tile, which the tests below expect for ground
// values 0 and below.
const Rgb kBackground{255, 0, 255};
// Pure blue, the collision picture's colour for sea.
const Rgb kWater{0, 0, 255};
// Black, the collision picture's colour for wall strips and object footprints.
const Rgb kWall{0, 0, 0};

// Exact comparison of red, green and blue: the pictures hold colours that came from 8-bit data.
bool sameColor(ALLEGRO_COLOR a, ALLEGRO_COLOR b)
{
    // Alpha is left out, so a colour read from a picture matches one made with al_map_rgb whatever
    // alpha the picture holds.
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The overlay code fills the high byte and the wall flags fill the low byte; code 105 with no
// walls gives 26880.
int16_t objectCell(int code, int walls) { return static_cast<int16_t>((code << 8) | walls); }

Rgb pictureAt(const PixelPicture& picture, int x, int y)
{
    unsigned char r, g, b;
    al_unmap_rgb(picture.at(x, y), &r, &g, &b);
    return {r, g, b};
}

// What a picture answers for a pixel of colour c: c itself when it is one of the picture's
// marker colours, otherwise the colour that stands for none of them.
Rgb kept(const PixelPicture& picture, Rgb c)
{
    // classOf answers nonzero only for the picture's marker colours.
    if (picture.classOf(c.r, c.g, c.b) != 0) return c;
    // (-1, -1) lies outside every picture, and there at() answers the colour of no marker, which
    // is what the picture holds for any colour it does not mark.
    return pictureAt(picture, -1, -1);
}

struct Rect {
    int x1, x2, y1, y2;
    // Half-open on both axes, and given as x1, x2, y1, y2 rather than x, y, width, height: {0, 15,
    // 0, 32} covers columns 0 to 14 of every row.
    bool contains(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

class MapLoadTest : public ::testing::Test {
protected:
    // Declared before map, so the folder (and with it Allegro) exists before the map is built and
    // is destroyed after it.
    PictureFolder folder;
    _Map map;

    // A level of one row per call, tile sheet of 128 tiles in 16 columns.
    void load(const std::vector<int16_t>& ground, const std::vector<int16_t>& objects, int rows,
              int columns)
    {
        // A fresh 512 x 256 sheet for each call, in which tile t has colour tileColor(t), so each
        // cell's pixels trace back to its ground value.
        map.tileSheet = makeTileSheet(128, 16);
        map.loadLevel(ground.data(), objects.data(), rows, columns);
    }
};

TEST_F(MapLoadTest, LayersAreCopiedRowMajorAndCodesAreTheSignedHighByte)
{
    // Two rows of three cells in row-major order, index row * 3 + col, so objects[3] is cell (1,
    // 0).
    const std::vector<int16_t> ground = {1, 2, 3, 4, 5, 6};
    const std::vector<int16_t> objects = {objectCell(20, 0), 0, objectCell(40, WALL_BOTTOM),
                                          objectCell(105, 0), objectCell(-3, WALL_TOP), 0};
    load(ground, objects, 2, 3);
    struct Case {
        int row, col, ground, code;
    } cases[] = {
        {0, 0, 1, 20}, {0, 1, 2, 0}, {0, 2, 3, 40}, {1, 0, 4, 105}, {1, 1, 5, -3}, {1, 2, 6, 0},
        {-1, 0, 0, 0}, {0, -1, 0, 0}, {2, 0, 0, 0}, {0, 3, 0, 0},  // outside the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.col);
        // cellCode is asked outside the grid too and must answer 0 there, while the ground layer
        // is read only inside it.
        EXPECT_EQ(map.cellCode(c.row, c.col), c.code);
        const bool inside = c.row >= 0 && c.col >= 0 && c.row < 2 && c.col < 3;
        if (inside) {
            EXPECT_EQ(map.groundLayer[c.row][c.col], c.ground);
        }
    }
    // The low byte keeps the wall flags beside the code.
    EXPECT_EQ(map.objectLayer[0][2] & 0xFF, WALL_BOTTOM);
}

TEST_F(MapLoadTest, GroundPictureHoldsTheTilesAndBackgroundWhereThereIsNoTile)
{
    // Tiles 5 and 22 (no water rule), 0 and a negative value (no tile).
    const std::vector<int16_t> ground = {5, 0, 22, -4};
    load(ground, std::vector<int16_t>(4, 0), 1, 4);
    // Four 32-pixel cells in one row give a 128 x 32 picture.
    ASSERT_EQ(map.groundPixels.width(), 128);
    ASSERT_EQ(map.groundPixels.height(), 32);
    const Rgb expected[4] = {rgbOf(tileColor(5)), kBackground, rgbOf(tileColor(22)), kBackground};
    // Only the four corner pixels of each cell are sampled, since x and y step by 31 from the
    // cell's edge.
    for (int cell = 0; cell < 4; ++cell)
        for (int y = 0; y < 32; y += 31)
            for (int x = cell * 32; x < cell * 32 + 32; x += 31) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                // kept() turns a plain tile colour into the picture's colour for none, so this
                // holds whether or not a tile colour happens to be a marker.
                EXPECT_EQ(pictureAt(map.groundPixels, x, y), kept(map.groundPixels, expected[cell]));
                // Without water rules or walls both pictures hold the tiles' own colours.
                EXPECT_EQ(pictureAt(map.collisionPixels, x, y),
                          kept(map.collisionPixels, expected[cell]));
            }
}

// The movement rules also look for colours of the tiles themselves: snow on the ground
// picture, ice on the collision picture, and a tile's own black or pure blue pixels read as
// wall and sea there, just as full colours would.
TEST_F(MapLoadTest, MarkerColoursOfTheTilesThemselvesAreKeptInTheirPicture)
{
    const Rgb kSnow{marker::SNOW[0], marker::SNOW[1], marker::SNOW[2]};
    const Rgb kIce{marker::ICE[0], marker::ICE[1], marker::ICE[2]};
    const Rgb kPlain{90, 100, 110};
    // Tiles without a water rule: snow, ice, black, pure blue, plain; one pixel of the plain
    // tile is snow, so single pixels are kept too.
    const int16_t tiles[] = {3, 4, 5, 6, 10};
    const Rgb colours[] = {kSnow, kIce, kWall, kWater, kPlain};
    // Ten plain squares, with tile t painted at x = (t - 1) * 32, so tile 10 starts at x = 288.
    map.tileSheet = solidBitmap(10 * 32, 32, al_map_rgb(kPlain.r, kPlain.g, kPlain.b));
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(map.tileSheet);
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                al_put_pixel((tiles[i] - 1) * 32 + x, y,
                             al_map_rgb(colours[i].r, colours[i].g, colours[i].b));
    // One snow pixel at (17, 9) inside tile 10, which lands in level cell 4 at x = 4 * 32 + 17.
    al_put_pixel(9 * 32 + 17, 9, al_map_rgb(kSnow.r, kSnow.g, kSnow.b));
    al_restore_state(&state);
    map.loadLevel(tiles, std::vector<int16_t>(5, 0).data(), 1, 5);

    const Rgb none = pictureAt(map.groundPixels, -1, -1);
    // Snow survives only on the ground picture; ice, wall black and sea blue survive only on the
    // collision picture.
    const Rgb ground[] = {kSnow, none, none, none, none};
    const Rgb collision[] = {none, kIce, kWall, kWater, none};
    for (int cell = 0; cell < 5; ++cell) {
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool dot = cell == 4 && x == 17 && y == 9;
                if (pictureAt(map.groundPixels, cell * 32 + x, y) != (dot ? kSnow : ground[cell]))
                    ++wrong;
                if (pictureAt(map.collisionPixels, cell * 32 + x, y) != collision[cell]) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "tile " << tiles[cell];
    }
    // is() tests a single pixel, so the snow dot matches while its right neighbour does not.
    EXPECT_TRUE(map.groundPixels.is(4 * 32 + 17, 9, kSnow.r, kSnow.g, kSnow.b));
    EXPECT_FALSE(map.groundPixels.is(4 * 32 + 18, 9, kSnow.r, kSnow.g, kSnow.b));
    EXPECT_TRUE(map.collisionPixels.is(32, 0, kIce.r, kIce.g, kIce.b));
    EXPECT_FALSE(map.collisionPixels.is(32, 0, kWater.r, kWater.g, kWater.b));
}

// The sea of a shore, and the wall where an object stands, come from the tile number alone.
TEST_F(MapLoadTest, WaterRectanglesAndFootprintsFollowTheTileNumber)
{
    // Rectangles within one 32 x 32 cell: left covers x 0 to 14, right x 20 to 31, top y 0 to 12
    // and bottom y 12 to 31.
    const Rect whole{0, 32, 0, 32}, left{0, 15, 0, 32}, right{20, 32, 0, 32}, top{0, 32, 0, 13},
        bottom{0, 32, 12, 32};
    // Tiles that share one water layout, and optionally one wall footprint, given as rectangles in
    // cell coordinates.
    struct Group {
        std::vector<int> tiles;
        std::vector<Rect> water;
        std::vector<Rect> wall;
    } groups[] = {
        {{1, 48, 50, 92, 101}, {whole}},
        {{2, 32, 93, 102, 109, 111}, {left}},
        {{7, 91, 99, 110, 112, 120}, {right}},
        {{8, 18, 72, 74, 75}, {top}},
        {{30, 39, 41, 45}, {bottom}},
        {{9, 21, 80, 113}, {{0, 32, 0, 15}, {18, 32, 0, 32}}},
        {{13, 69, 100}, {{0, 32, 16, 32}, {18, 32, 0, 32}}},
        {{17, 28}, {{0, 32, 0, 15}, {0, 15, 0, 32}}},
        {{29, 121}, {{0, 15, 0, 32}, {0, 32, 16, 32}}},
        {{3, 10, 31, 47, 49, 76, 114, 122, 123}, {}},  // no water rule, no object
        {{117}, {}, {{8, 24, 14, 28}}},                 // a present
        {{83}, {}, {{26, 32, 16, 28}}},                 // the left half of a tree's trunk
        {{79}, {}, {{0, 32, 18, 30}}},                  // a fence, across its whole cell
    };
    std::vector<int16_t> ground;
    std::vector<const Group*> groupOfCell;
    // Lays each listed tile into a single row, one cell each, and records which group each cell
    // came from.
    for (const Group& g : groups)
        for (int t : g.tiles) {
            ground.push_back(static_cast<int16_t>(t));
            groupOfCell.push_back(&g);
        }
    const int columns = static_cast<int>(ground.size());
    load(ground, std::vector<int16_t>(columns, 0), 1, columns);

    for (int cell = 0; cell < columns; ++cell) {
        const Rgb tile = rgbOf(tileColor(ground[cell]));
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                bool water = false, wall = false;
                for (const Rect& r : groupOfCell[cell]->water) water = water || r.contains(x, y);
                for (const Rect& r : groupOfCell[cell]->wall) wall = wall || r.contains(x, y);
                const int px = cell * 32 + x;
                // Wall is tested before water, so a footprint would paint black over sea, and
                // every other pixel keeps the tile colour as kept() reports it.
                if (pictureAt(map.collisionPixels, px, y) !=
                    (wall ? kWall : water ? kWater : kept(map.collisionPixels, tile)))
                    ++wrong;
                // The ground picture never shows water or footprints.
                if (pictureAt(map.groundPixels, px, y) != kept(map.groundPixels, tile)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "tile " << ground[cell];
    }
}

TEST_F(MapLoadTest, WallStripsAreFourPixelsAlongEachFlaggedEdgeAndCoverWater)
{
    // Each flagged edge paints a strip 4 pixels deep along that side of the cell.
    const Rect top{0, 32, 0, 4}, leftStrip{0, 4, 0, 32}, bottom{0, 32, 28, 32},
        rightStrip{28, 32, 0, 32};
    struct Case {
        int walls;
        int tile;
        std::vector<Rect> strips;
        std::vector<Rect> water;
    } cases[] = {
        {WALL_TOP, 3, {top}, {}},
        {WALL_LEFT, 3, {leftStrip}, {}},
        {WALL_BOTTOM, 3, {bottom}, {}},
        {WALL_RIGHT, 3, {rightStrip}, {}},
        {WALL_TOP | WALL_BOTTOM, 3, {top, bottom}, {}},
        {15, 1, {top, leftStrip, bottom, rightStrip}, {{0, 32, 0, 32}}},  // walls over water
        {WALL_RIGHT, 2, {rightStrip}, {{0, 15, 0, 32}}},
        {WALL_LEFT, 2, {leftStrip}, {{0, 15, 0, 32}}},
        {WALL_TOP, 0, {top}, {}},  // no tile: walls on the background
    };
    std::vector<int16_t> ground, objects;
    for (const Case& c : cases) {
        ground.push_back(static_cast<int16_t>(c.tile));
        // Every cell carries overlay code 40, so the walls here come from the low byte alone.
        objects.push_back(objectCell(40, c.walls));  // an overlay code does not change the walls
    }
    const int columns = static_cast<int>(ground.size());
    load(ground, objects, 1, columns);

    for (int cell = 0; cell < columns; ++cell) {
        const Case& c = cases[cell];
        // Ground value 0 draws no tile, so the pixels without a wall keep the background colour.
        const Rgb plain = c.tile > 0 ? rgbOf(tileColor(c.tile)) : kBackground;
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                bool wall = false, water = false;
                for (const Rect& r : c.strips) wall = wall || r.contains(x, y);
                for (const Rect& r : c.water) water = water || r.contains(x, y);
                // Strips override water: with all four flags (15) on tile 1, the border is black
                // and only the inner 24 x 24 square stays blue.
                const Rgb expected = wall ? kWall : water ? kWater : kept(map.collisionPixels, plain);
                if (pictureAt(map.collisionPixels, cell * 32 + x, y) != expected) ++wrong;
                if (pictureAt(map.groundPixels, cell * 32 + x, y) != kept(map.groundPixels, plain))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "walls " << c.walls << " on tile " << c.tile;
    }
}

TEST_F(MapLoadTest, WallsOfNeighbouringCellsMakeAnEightPixelLine)
{
    // Upper cell WALL_BOTTOM, lower cell WALL_TOP: rows 28 to 35 are wall, 27 and 36 are not.
    const std::vector<int16_t> ground = {3, 3};
    // Two rows in one column: cell (0, 0) gets a bottom strip at y 28 to 31, and cell (1, 0) a top
    // strip at y 32 to 35.
    const std::vector<int16_t> objects = {objectCell(0, WALL_BOTTOM), objectCell(0, WALL_TOP)};
    load(ground, objects, 2, 1);
    for (int y = 26; y <= 37; ++y) {
        const bool wall = y >= 28 && y <= 35;
        EXPECT_EQ(pictureAt(map.collisionPixels, 16, y) == kWall, wall) << "row " << y;
    }
}

TEST_F(MapLoadTest, CameraLimitsFollowTheLevelSize)
{
    struct Case {
        int rows, columns, maxX, maxY;
    } cases[] = {{40, 80, 1280, 520}, {30, 50, 320, 200}, {1, 3, -1184, -728}};
    for (const Case& c : cases) {
        _Map fresh;
        fresh.tileSheet = makeTileSheet(4, 4);
        // An all-zero level with no tiles, codes or walls, in which the same vector serves as both
        // layers.
        std::vector<int16_t> empty(c.rows * c.columns, 0);
        fresh.loadLevel(empty.data(), empty.data(), c.rows, c.columns);
        EXPECT_EQ(fresh.maxScrollX, c.maxX) << c.rows << "x" << c.columns;
        EXPECT_EQ(fresh.maxScrollY, c.maxY) << c.rows << "x" << c.columns;
        EXPECT_EQ(fresh.collisionPixels.width(), c.columns * 32);
        EXPECT_EQ(fresh.collisionPixels.height(), c.rows * 32);
    }
}

TEST_F(MapLoadTest, LoadingLeavesTheCallersTarget)
{
    ALLEGRO_BITMAP* target = solidBitmap(8, 8, al_map_rgb(1, 2, 3));
    al_set_target_bitmap(target);
    // Loading draws into the map's own pictures and must hand the caller's target back.
    load({5}, {0}, 1, 1);
    EXPECT_EQ(al_get_target_bitmap(), target);
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
}

TEST_F(MapLoadTest, OutsideThePicturesNothingMatchesAMarkerColour)
{
    // Tile 1 is all sea and flag value 15 sets every wall, so the picture holds both markers that
    // an outside point could be mistaken for.
    load({1}, {objectCell(0, 15)}, 1, 1);
    // Points just past each edge of the 32 x 32 picture, and one far outside it.
    const int outside[][2] = {{-1, 0}, {0, -1}, {32, 0}, {0, 32}, {-100, 5000}};
    for (const auto& p : outside) {
        EXPECT_FALSE(map.collisionPixels.is(p[0], p[1], 0, 0, 0));
        EXPECT_FALSE(map.collisionPixels.is(p[0], p[1], 0, 0, 255));
        EXPECT_FALSE(sameColor(map.collisionPixels.at(p[0], p[1]), al_map_rgb(0, 0, 0)));
        EXPECT_FALSE(sameColor(map.collisionPixels.at(p[0], p[1]), al_map_rgb(0, 0, 255)));
    }
    // (0, 0) lies in a wall strip, and (16, 16) lies in the sea that the strips leave uncovered.
    EXPECT_TRUE(sameColor(map.collisionPixels.at(0, 0), al_map_rgb(0, 0, 0)));
    EXPECT_TRUE(sameColor(map.collisionPixels.at(16, 16), al_map_rgb(0, 0, 255)));
}

// loadMap with picture files in gfx/ of the working folder.
TEST_F(MapLoadTest, LoadMapReadsTheTileSheetAndEveryOverlayInTableOrder)
{
    // The default 12 tiles in 4 columns, plus every overlay file, placed in the gfx folder that
    // loadMap reads.
    folder.writeMapImages();
    map.loadMap(1);
    ASSERT_NE(map.tileSheet, nullptr);
    // (37, 5) lies in the sheet's second tile square, so the sheet was read from the written file.
    EXPECT_EQ(pixelAt(map.tileSheet, 32 + 5, 5), rgbOf(tileColor(2)));
    // Overlay ids in file order: tileOver_01 to tileOver_28, where file i + 1 holds id ids[i].
    const int ids[] = {40, 41, 42, 73, 74, 105, 75, 43, 44, 45, 46, 47, 48, 49,
                       50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 76, 77, 78, 79};
    ASSERT_EQ(sizeof ids / sizeof ids[0], static_cast<size_t>(OVERLAY_COUNT));
    ASSERT_NE(map.overlayIds, nullptr);
    for (int i = 0; i < OVERLAY_COUNT; ++i) {
        EXPECT_EQ(map.overlayIds[i], ids[i]) << "image " << i + 1;
        ASSERT_NE(map.overlayImages[i], nullptr);
        EXPECT_EQ(pixelAt(map.overlayImages[i], 3, 3), rgbOf(overlayColor(i))) << "image " << i + 1;
    }
    EXPECT_EQ(map.rows, LEVEL_ROWS);
    EXPECT_EQ(map.columns, LEVEL_COLUMNS);
    EXPECT_EQ(map.maxScrollX, 1280);
    EXPECT_EQ(map.maxScrollY, 520);
    // 2560 x 1280 is 80 columns and 40 rows of 32 pixels.
    EXPECT_EQ(map.groundPixels.width(), 2560);
    EXPECT_EQ(map.groundPixels.height(), 1280);
}

TEST_F(MapLoadTest, AnyOtherLevelLoadsNothing)
{
    folder.writeMapImages();
    // Only level 1 loads; any other number leaves the map with no sheet, no grid and no pictures.
    map.loadMap(2);
    EXPECT_EQ(map.tileSheet, nullptr);
    EXPECT_EQ(map.rows, 0);
    EXPECT_EQ(map.cellCode(0, 0), 0);
    EXPECT_FALSE(map.collisionPixels.contains(0, 0));
}

using MapLoadDeathTest = MapLoadTest;

TEST_F(MapLoadDeathTest, AMissingPictureIsFatalAndNamesTheFile)
{
    const char* const missing[] = {"gfx/Tiles1.bmp", "gfx/tileOver_01.png", "gfx/tileOver_06.png",
                                   "gfx/tileOver_11.png", "gfx/tileOver_28.png"};
    for (const char* file : missing) {
        SCOPED_TRACE(file);
        // Each round rewrites every file before removing one, so exactly one picture is missing at
        // a time.
        folder.writeMapImages();
        folder.remove(file);
        // EXPECT_EXIT runs loadMap in a child process, which must exit with FATAL_MAP_PICTURES;
        // the parent then reads the log line that the child left.
        EXPECT_EXIT(map.loadMap(1), testing::ExitedWithCode(FATAL_MAP_PICTURES), "");
        EXPECT_EQ(lastLogLine(), std::string("FATAL:  Unable to load ") + file);
    }
}

}  // namespace
