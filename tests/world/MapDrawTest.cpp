// Drawing the ground and the overlay pieces. The map's draw calls are recorded through its
// drawCalls seam (exact float positions, which cells); one test per pass also draws for real
// into a memory bitmap and reads the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "penguins/Penguin.h"
#include "santa/Santa.h"
#include "support/WorldFixtures.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

struct Call {
    ALLEGRO_BITMAP* bitmap;
    float sx, sy, dx, dy;
};
std::vector<Call> calls;

void recordRegion(ALLEGRO_BITMAP* b, float sx, float sy, float, float, float dx, float dy, int)
{
    calls.push_back({b, sx, sy, dx, dy});
}
void recordBitmap(ALLEGRO_BITMAP* b, float dx, float dy, int) { calls.push_back({b, 0, 0, dx, dy}); }

int16_t objectCell(int code) { return static_cast<int16_t>(code << 8); }

// The full 80 x 40 grid; the ground value of every cell tells where it is: cell (r, c) holds
// tile r * 80 + c + 1, so a recorded source rectangle names the cell that was drawn. A few
// cells hold no tile.
class GroundDrawTest : public ::testing::Test {
protected:
    PictureFolder folder;
    _Map map;
    static constexpr int kSheetColumns = 16;

    void SetUp() override
    {
        std::vector<int16_t> ground(80 * 40), objects(80 * 40, 0);
        for (int i = 0; i < 80 * 40; ++i) ground[i] = static_cast<int16_t>(i + 1);
        ground[3 * 80 + 5] = 0;
        ground[4 * 80 + 6] = -7;
        map.tileSheet = solidBitmap(kSheetColumns * 32, 32, al_map_rgb(9, 9, 9));
        map.loadLevel(ground.data(), objects.data(), 40, 80);
        map.drawCalls.bitmapRegion = recordRegion;
        calls.clear();
    }
    struct Cell {
        int row, col;
        float x, y;
    };
    std::vector<Cell> drawnCells() const
    {
        std::vector<Cell> cells;
        for (const Call& c : calls) {
            const int tile = static_cast<int>(c.sy / 32) * kSheetColumns + static_cast<int>(c.sx / 32) + 1;
            cells.push_back({(tile - 1) / 80, (tile - 1) % 80, c.dx, c.dy});
        }
        return cells;
    }
};

TEST_F(GroundDrawTest, DrawsTheCellsTheCameraShowsAtTheirRoundedScreenPositions)
{
    // Positions are rounded with halves away from zero, so at a half-pixel scroll the first
    // column (negative position) and the others (positive) round in opposite directions.
    struct Case {
        float scrollX, scrollY;
        int firstRow, lastRow, firstCol, lastCol;
        float firstX, secondX, firstY, secondY;  // screen position of the first two columns / rows
    } cases[] = {
        {0, 0, 0, 22, 0, 39, 0, 32, 0, 32},
        {0, 520, 16, 39, 0, 39, 0, 32, -8, 24},
        {1280, 520, 16, 39, 40, 79, 0, 32, -8, 24},
        {32, 64, 2, 24, 1, 40, 0, 32, 0, 32},
        {10.5f, 0, 0, 22, 0, 40, -11, 22, 0, 32},
        {9.5f, 0, 0, 22, 0, 40, -10, 23, 0, 32},
        {0, 31.5f, 0, 23, 0, 39, 0, 32, -32, 1},
        {0.25f, 0.75f, 0, 23, 0, 40, 0, 32, -1, 31},
        {100.4f, 0, 0, 22, 3, 43, -4, 28, 0, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << c.scrollX << "," << c.scrollY);
        calls.clear();
        map.scrollX = c.scrollX;
        map.scrollY = c.scrollY;
        map.drawGround();
        std::vector<Cell> cells = drawnCells();
        ASSERT_FALSE(cells.empty());
        int minRow = 99, maxRow = -1, minCol = 99, maxCol = -1;
        int wrongX = 0, wrongY = 0;
        for (const Cell& cell : cells) {
            minRow = std::min(minRow, cell.row);
            maxRow = std::max(maxRow, cell.row);
            minCol = std::min(minCol, cell.col);
            maxCol = std::max(maxCol, cell.col);
            const int k = cell.col - c.firstCol, j = cell.row - c.firstRow;
            if (cell.x != (k == 0 ? c.firstX : c.secondX + 32 * (k - 1))) ++wrongX;
            if (cell.y != (j == 0 ? c.firstY : c.secondY + 32 * (j - 1))) ++wrongY;
        }
        EXPECT_EQ(wrongX, 0);
        EXPECT_EQ(wrongY, 0);
        EXPECT_EQ(minRow, c.firstRow);
        EXPECT_EQ(maxRow, c.lastRow);
        EXPECT_EQ(minCol, c.firstCol);
        EXPECT_EQ(maxCol, c.lastCol);
        // One draw per cell with a tile, each cell once.
        int expected = (c.lastRow - c.firstRow + 1) * (c.lastCol - c.firstCol + 1);
        for (const auto& empty : {std::pair<int, int>{3, 5}, {4, 6}})
            if (empty.first >= c.firstRow && empty.first <= c.lastRow &&
                empty.second >= c.firstCol && empty.second <= c.lastCol)
                --expected;
        EXPECT_EQ(static_cast<int>(cells.size()), expected);
    }
}

TEST_F(GroundDrawTest, CellsWithoutATileAreNotDrawn)
{
    map.drawGround();
    for (const Cell& cell : drawnCells()) {
        EXPECT_FALSE(cell.row == 3 && cell.col == 5);
        EXPECT_FALSE(cell.row == 4 && cell.col == 6);
    }
}

TEST_F(GroundDrawTest, SourceRectanglesFollowTheSheetWidth)
{
    // Tile t comes from x = (t - 1) * 32 mod width, y = ((t - 1) * 32 div width) * 32.
    struct Case {
        int sheetColumns, tile;
        float sx, sy;
    } cases[] = {{16, 1, 0, 0}, {16, 16, 480, 0}, {16, 17, 0, 32}, {16, 40, 224, 64},
                 {5, 6, 0, 32}, {5, 14, 96, 64}};
    for (const Case& c : cases) {
        _Map small;
        const int16_t ground[1] = {static_cast<int16_t>(c.tile)};
        const int16_t objects[1] = {0};
        small.tileSheet = solidBitmap(c.sheetColumns * 32, 32, al_map_rgb(9, 9, 9));
        small.loadLevel(ground, objects, 1, 1);
        small.drawCalls.bitmapRegion = recordRegion;
        calls.clear();
        small.drawGround();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].sx, c.sx) << "tile " << c.tile << " of " << c.sheetColumns;
        EXPECT_EQ(calls[0].sy, c.sy) << "tile " << c.tile << " of " << c.sheetColumns;
    }
}

TEST(GroundDrawPixels, TilesLandOnTheTargetAndEmptyCellsKeepWhatWasThere)
{
    PictureFolder folder;
    _Map map;
    std::vector<int16_t> ground(80 * 40), objects(80 * 40, 0);
    for (int i = 0; i < 80 * 40; ++i) ground[i] = static_cast<int16_t>(i % 12 + 1);
    ground[1] = 0;  // cell (0, 1)
    map.tileSheet = makeTileSheet(12, 4);
    map.loadLevel(ground.data(), objects.data(), 40, 80);
    ALLEGRO_BITMAP* target = solidBitmap(1280, 720, al_map_rgb(7, 7, 7));
    al_set_target_bitmap(target);

    // Column 0 at x = -11 ends at x = 20; column 1 starts at x = 22 (21.5 rounded away from
    // zero), so pixel column 21 keeps what the target held.
    map.scrollX = 10.5f;
    map.drawGround();
    EXPECT_EQ(pixelAt(target, 20, 40), rgbOf(tileColor(ground[80])));      // cell (1, 0)
    EXPECT_EQ(pixelAt(target, 21, 40), (Rgb{7, 7, 7}));
    EXPECT_EQ(pixelAt(target, 22, 40), rgbOf(tileColor(ground[81])));      // cell (1, 1)
    EXPECT_EQ(pixelAt(target, 10, 10), rgbOf(tileColor(ground[0])));       // cell (0, 0)
    EXPECT_EQ(pixelAt(target, 30, 10), (Rgb{7, 7, 7}));                    // cell (0, 1): none
    EXPECT_EQ(pixelAt(target, 1279, 719), rgbOf(tileColor(ground[22 * 80 + 40])));
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
}

// Opaque tiles are drawn without blending: they must still land exactly as blended ones
// would, alpha included, and a sheet with translucent pixels still blends over the target.
// The caller's blender is left as it was either way.
TEST(GroundDrawPixels, OpaqueAndTranslucentSheetsLandAsBlendedDrawingPutsThem)
{
    TempWorkFolder folder;
    struct Case {
        const char* name;
        ALLEGRO_COLOR tile;
        bool opaque;
    } cases[] = {{"opaque", al_map_rgba(200, 100, 50, 255), true},
                 {"translucent", al_map_rgba(100, 50, 0, 128), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _Map map;
        map.tileSheet = solidBitmap(32, 32, c.tile);
        const int16_t ground[1] = {1}, objects[1] = {0};
        map.loadLevel(ground, objects, 1, 1);
        EXPECT_EQ(map.tileSheetOpaque, c.opaque);

        ALLEGRO_BITMAP* target = solidBitmap(64, 64, al_map_rgba(40, 60, 80, 100));
        ALLEGRO_BITMAP* expected = solidBitmap(64, 64, al_map_rgba(40, 60, 80, 100));
        al_set_target_bitmap(expected);
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        al_draw_bitmap(map.tileSheet, 0, 0, 0);
        al_set_target_bitmap(target);
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        map.drawGround();
        int op, src, dst;
        al_get_blender(&op, &src, &dst);
        EXPECT_EQ(src, ALLEGRO_ONE);
        EXPECT_EQ(dst, ALLEGRO_INVERSE_ALPHA);
        for (int p : {0, 31, 32}) {
            unsigned char a[4], b[4];
            al_unmap_rgba(al_get_pixel(target, p, p), &a[0], &a[1], &a[2], &a[3]);
            al_unmap_rgba(al_get_pixel(expected, p, p), &b[0], &b[1], &b[2], &b[3]);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]) << "pixel " << p << " channel " << i;
        }
        al_set_target_bitmap(nullptr);
        al_destroy_bitmap(target);
        al_destroy_bitmap(expected);
    }
}

// Overlay passes on a 6 x 6 grid with the real overlay table (loaded from fixture files).
class OverlayDrawTest : public ::testing::Test {
protected:
    PictureFolder folder;
    _Map map;

    void loadWithCodes(const std::vector<std::pair<std::pair<int, int>, int>>& codes, int rows = 6,
                       int columns = 6)
    {
        folder.writeMapImages();
        map.loadImages();
        std::vector<int16_t> ground(rows * columns, 3), objects(rows * columns, 0);
        for (const auto& entry : codes)
            objects[entry.first.first * columns + entry.first.second] = objectCell(entry.second);
        map.loadLevel(ground.data(), objects.data(), rows, columns);
        map.drawCalls.bitmap = recordBitmap;
        calls.clear();
    }
    int imageIndex(ALLEGRO_BITMAP* b) const
    {
        for (int i = 0; i < OVERLAY_COUNT; ++i)
            if (map.overlayImages[i] == b) return i;
        return -1;
    }
    // (id, row, col) of each recorded piece, from its image and screen position.
    struct Piece {
        int id, row, col;
        bool operator==(const Piece& o) const { return id == o.id && row == o.row && col == o.col; }
    };
    std::vector<Piece> pieces() const
    {
        std::vector<Piece> out;
        for (const Call& c : calls) {
            const int i = imageIndex(c.bitmap);
            out.push_back({i < 0 ? -1 : map.overlayIds[i],
                           static_cast<int>(std::lround((c.dy + map.scrollY) / 32)),
                           static_cast<int>(std::lround((c.dx + map.scrollX) / 32))});
        }
        return out;
    }
    // Feet inside cell (row, col); cells are found by truncation, so a negative cell needs
    // its feet at or beyond its own upper edge.
    static float feetIn(int cell) { return cell >= 0 ? 32.0f * cell + 16 : 32.0f * cell; }
    void drawAroundFeetCell(int row, int col)
    {
        _Penguin penguin(feetIn(col) - 20, feetIn(row) - 42, 0, 0, 0, 0);
        calls.clear();
        map.drawOverlayAroundPenguin(&penguin);
    }
};

TEST_F(OverlayDrawTest, WhichOfTheNineCellsRedrawTheirPieceDependsOnTheIdRange)
{
    // Feet in cell (3, 2). One piece per case, placed relative to the feet.
    struct Case {
        int id, dRow, dCol;
        bool drawn;
    } cases[] = {
        {40, 0, 0, true},   {40, 0, -1, true},  {40, 0, 1, true},   {40, -1, 0, false},
        {40, 1, 0, false},  {40, 0, 2, false},  {40, 0, -2, false}, {46, 0, 1, true},
        {73, 0, 0, true},   {73, -1, -1, true}, {74, -1, 1, true},  {75, -1, 0, true},
        {73, -2, 0, false}, {75, 1, 0, false},  {105, -2, 0, true}, {105, -2, -1, true},
        {105, -2, 1, true}, {105, -1, 1, true}, {105, -3, 0, false}, {105, 1, 0, false},
        {60, 0, 0, false},  // an id in the overlay ranges without an image
        {106, -2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << c.dRow << "," << c.dCol);
        loadWithCodes({{{3 + c.dRow, 2 + c.dCol}, c.id}});
        drawAroundFeetCell(3, 2);
        if (c.drawn) {
            ASSERT_EQ(pieces().size(), 1u);
            EXPECT_EQ(pieces()[0], (Piece{c.id, 3 + c.dRow, 2 + c.dCol}));
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(OverlayDrawTest, LampAndTwoByTwoObjectsHideACharacterByRow)
{
    // A lamp in column 1 (105 over 75 over 43, base in row 4); a two-by-two object in columns
    // 3 and 4 (73, 74 above 44, 45, base in row 4).
    const std::vector<std::pair<std::pair<int, int>, int>> level = {
        {{2, 1}, 105}, {{3, 1}, 75}, {{4, 1}, 43},
        {{3, 3}, 73},  {{3, 4}, 74}, {{4, 3}, 44}, {{4, 4}, 45}};
    struct Case {
        int feetRow, feetCol;
        std::vector<Piece> expected;
    } cases[] = {
        {4, 1, {{105, 2, 1}, {75, 3, 1}, {43, 4, 1}}},  // feet in the lamp's base row
        {3, 1, {{105, 2, 1}, {75, 3, 1}}},               // one row higher: the top two
        {2, 1, {{105, 2, 1}}},
        {5, 1, {}},                                       // below the base: in front
        {4, 0, {{105, 2, 1}, {75, 3, 1}, {43, 4, 1}}},   // beside it
        {4, 3, {{73, 3, 3}, {74, 3, 4}, {44, 4, 3}, {45, 4, 4}}},
        {4, 4, {{73, 3, 3}, {74, 3, 4}, {44, 4, 3}, {45, 4, 4}}},
        {3, 4, {{73, 3, 3}, {74, 3, 4}}},
        {4, 2, {{105, 2, 1}, {75, 3, 1}, {73, 3, 3}, {43, 4, 1}, {44, 4, 3}}},
    };
    loadWithCodes(level);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feet " << c.feetRow << "," << c.feetCol);
        drawAroundFeetCell(c.feetRow, c.feetCol);
        std::vector<Piece> got = pieces();
        auto order = [](const Piece& a, const Piece& b) {
            return std::tie(a.row, a.col, a.id) < std::tie(b.row, b.col, b.id);
        };
        std::vector<Piece> expected = c.expected;
        std::sort(got.begin(), got.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(OverlayDrawTest, CellsOutsideTheGridCountAsEmpty)
{
    // Pieces in the corner cells; feet next to or beyond the grid's edges.
    loadWithCodes({{{0, 0}, 40}, {{0, 5}, 41}, {{5, 0}, 105}, {{5, 5}, 42}});
    struct Case {
        int feetRow, feetCol;
        size_t pieces;
    } cases[] = {{0, 0, 1}, {0, -1, 1}, {0, 6, 1}, {0, 5, 1}, {-1, 0, 0}, {6, 5, 0},
                 {7, 0, 1}, {8, 0, 0},  {0, -3, 0}, {5, 6, 1}, {2, 2, 0}};
    for (const Case& c : cases) {
        drawAroundFeetCell(c.feetRow, c.feetCol);
        EXPECT_EQ(calls.size(), c.pieces) << "feet " << c.feetRow << "," << c.feetCol;
    }
}

TEST_F(OverlayDrawTest, FeetPointsOfSantaAndOfAPenguin)
{
    // A base piece in cell (2, 2) only: drawn for feet in row 2 (y 64..95), columns 1 to 3
    // (x 32..127).
    folder.writeSantaImages();
    _Santa santa;
    loadWithCodes({{{2, 2}, 40}});
    map.scrollX = 10;
    map.scrollY = 20;
    struct Case {
        bool santa;
        float feetX, feetY;  // the world point the case means to put the feet on
        bool drawn;
    } cases[] = {
        {true, 32, 64, true},     {true, 31.5f, 64, false}, {true, 127.9f, 95.9f, true},
        {true, 128, 80, false},   {true, 80, 96, false},    {true, 80, 63.9f, false},
        {false, 64, 64, true},    {false, 127.9f, 95.9f, true}, {false, 128, 64, false},
        {false, 31.9f, 64, false}, {false, 64, 96, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.santa ? "santa" : "penguin") << " feet at "
                                        << c.feetX << "," << c.feetY);
        calls.clear();
        if (c.santa) {
            // Santa's feet: scroll + screen position + (32, 59).
            santa.x = c.feetX - map.scrollX - 32;
            santa.y = c.feetY - map.scrollY - 59;
            map.drawOverlayAroundSanta(&santa);
        } else {
            // A penguin's feet: world position + (20, 42).
            _Penguin penguin(c.feetX - 20, c.feetY - 42, 0, 0, 0, 0);
            map.drawOverlayAroundPenguin(&penguin);
        }
        ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            // Drawn at the cell's world position minus the scroll.
            EXPECT_EQ(calls[0].dx, 54);
            EXPECT_EQ(calls[0].dy, 44);
        }
    }
}

TEST_F(OverlayDrawTest, PiecesAreDrawnAtUnroundedPositions)
{
    loadWithCodes({{{2, 0}, 40}});
    map.scrollX = 10.5f;
    map.scrollY = 0.25f;
    drawAroundFeetCell(2, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dx, -10.5f);
    EXPECT_EQ(calls[0].dy, 63.75f);
}

TEST_F(OverlayDrawTest, TheRealDrawPutsThePieceOnTheTarget)
{
    loadWithCodes({{{1, 1}, 44}});
    map.drawCalls = MapDrawCalls();
    ALLEGRO_BITMAP* target = solidBitmap(192, 192, al_map_rgb(7, 7, 7));
    al_set_target_bitmap(target);
    drawAroundFeetCell(1, 2);
    EXPECT_EQ(pixelAt(target, 32, 32), rgbOf(overlayColor(8)));  // tileOver_09 is id 44
    EXPECT_EQ(pixelAt(target, 63, 63), rgbOf(overlayColor(8)));
    EXPECT_EQ(pixelAt(target, 64, 40), (Rgb{7, 7, 7}));
    EXPECT_EQ(pixelAt(target, 31, 40), (Rgb{7, 7, 7}));
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
}

}  // namespace
