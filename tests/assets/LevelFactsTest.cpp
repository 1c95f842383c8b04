// The shipped level's fixed facts, read from the compiled-in tables.

#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>
#include <utility>

#include "LevelTables.h"

using namespace leveltest;

namespace {

constexpr int WALL_TOP = 1, WALL_LEFT = 2, WALL_BOTTOM = 4, WALL_RIGHT = 8;
using Cell = std::pair<int, int>;

std::set<Cell> cellsWithCode(int wanted) {
    std::set<Cell> cells;
    for (int r = 0; r < LEVEL_ROWS; ++r)
        for (int c = 0; c < LEVEL_COLUMNS; ++c)
            if (code(r, c) == wanted) cells.insert({r, c});
    return cells;
}

std::set<Cell> block(int r1, int r2, int c1, int c2) {
    std::set<Cell> cells;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) cells.insert({r, c});
    return cells;
}

std::set<Cell> join(std::set<Cell> a, const std::set<Cell>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Pine wood and rock: tiles 61 to 68, 70 and 71.
bool solidTerrain(int tile) { return (tile >= 61 && tile <= 68) || tile == 70 || tile == 71; }

bool sameRects(const std::vector<Rect>& a, const std::vector<Rect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x1 != b[i].x1 || a[i].x2 != b[i].x2 || a[i].y1 != b[i].y1 || a[i].y2 != b[i].y2) return false;
    return true;
}

}  // namespace

TEST(LevelFacts, SeaCoversExactly1320CellsWithOpenWater) {
    int water = 0;
    for (int i = 0; i < LEVEL_CELLS; ++i) water += levelGround[i] == 1;
    EXPECT_EQ(water, 1320);
}

TEST(LevelFacts, EveryCellHasATileFromTheSheet) {
    for (int i = 0; i < LEVEL_CELLS; ++i) {
        EXPECT_GE(levelGround[i], 1) << "cell " << i;
        EXPECT_LE(levelGround[i], 123) << "cell " << i;
    }
}

TEST(LevelFacts, CodedCellsAreExactlyTheListedOnes) {
    struct Case { int code; std::set<Cell> cells; };
    const Case cases[] = {
        {20, {{18, 22}}}, {21, {{17, 46}}}, {22, {{8, 48}}},
        {23, {{17, 68}}}, {24, {{28, 9}}}, {25, {{25, 27}}},
        {10, block(32, 36, 61, 61)},
        {11, block(17, 21, 9, 9)},
    };
    for (const Case& k : cases) EXPECT_EQ(cellsWithCode(k.code), k.cells) << "code " << k.code;
    // The radar zones reach further (the level tools prove how far), but keep these cells.
    const Case zones[] = {
        {6, block(32, 36, 62, 62)},
        {5, block(32, 37, 63, 64)},
        {8, join({{16, 8}, {16, 9}}, block(17, 21, 8, 8))},
        {7, join({{15, 7}, {15, 8}, {15, 9}, {16, 7}, {17, 7}}, block(18, 21, 6, 7))},
    };
    for (const Case& k : zones) {
        const std::set<Cell> found = cellsWithCode(k.code);
        for (const Cell& cell : k.cells)
            EXPECT_TRUE(found.count(cell)) << "code " << k.code << " missing at " << cell.first << "," << cell.second;
    }
    // nothing else carries a code below the overlay range
    for (int r = 0; r < LEVEL_ROWS; ++r)
        for (int c = 0; c < LEVEL_COLUMNS; ++c) {
            int k = code(r, c);
            bool listed = k == 0 || k >= 40 || (k >= 5 && k <= 11 && k != 9) || (k >= 20 && k <= 25);
            EXPECT_TRUE(listed) << "unexpected code " << k << " at " << r << "," << c;
        }
}

TEST(LevelFacts, PenguinsSpawnInRowMajorOrder22_21_23_20_25_24) {
    std::vector<int> order;
    for (int r = 0; r < LEVEL_ROWS; ++r)
        for (int c = 0; c < LEVEL_COLUMNS; ++c)
            if (code(r, c) >= 20 && code(r, c) <= 25) order.push_back(code(r, c));
    EXPECT_EQ(order, (std::vector<int>{22, 21, 23, 20, 25, 24}));
}

TEST(LevelFacts, DolphinsAreFedFromShoresFacingTheirWater) {
    // first dolphin: Santa faces left, so the sea is the left part; second: the right part
    const std::vector<Rect> left = {{0, 15, 0, 32}}, right = {{20, 32, 0, 32}};
    for (const Cell& cell : cellsWithCode(10))
        EXPECT_TRUE(sameRects(waterRects(ground(cell.first, cell.second)), left)) << cell.first << "," << cell.second;
    for (const Cell& cell : cellsWithCode(11))
        EXPECT_TRUE(sameRects(waterRects(ground(cell.first, cell.second)), right)) << cell.first << "," << cell.second;
    // the dolphin rises out of open sea beside the feeding cell
    for (const Cell& cell : cellsWithCode(10)) EXPECT_EQ(waterRects(ground(cell.first, cell.second - 1)).size(), 1u);
    for (const Cell& cell : cellsWithCode(11)) EXPECT_EQ(waterRects(ground(cell.first, cell.second + 1)).size(), 1u);
}

TEST(LevelFacts, EightLampsThreeCellsHighWithSolidBases) {
    const std::set<Cell> tops = {{5, 66}, {9, 3}, {9, 25}, {15, 61}, {20, 34}, {23, 46}, {32, 10}, {35, 67}};
    EXPECT_EQ(cellsWithCode(105), tops);
    std::set<Cell> middles, bases;
    for (const Cell& t : tops) {
        middles.insert({t.first + 1, t.second});
        bases.insert({t.first + 2, t.second});
    }
    EXPECT_EQ(cellsWithCode(75), middles);
    EXPECT_EQ(cellsWithCode(43), bases);
    // the plinth blocks where it stands, not its whole cell: its cell is walled only where
    // a rock or the wood next to it is
    for (const Cell& b : bases) {
        EXPECT_FALSE(footprintRects(ground(b.first, b.second)).empty()) << b.first << "," << b.second;
        struct Side { int flag, dr, dc; };
        for (const Side& s : {Side{WALL_TOP, -1, 0}, Side{WALL_LEFT, 0, -1}, Side{WALL_BOTTOM, 1, 0}, Side{WALL_RIGHT, 0, 1}})
            if (flags(b.first, b.second) & s.flag)
                EXPECT_TRUE(solidTerrain(ground(b.first + s.dr, b.second + s.dc))) << b.first << "," << b.second;
    }
    EXPECT_TRUE(cellsWithCode(106).empty());
}

TEST(LevelFacts, TwoByTwoObjectsStandOnAllowedBasePairs) {
    const std::set<std::pair<int, int>> allowed = {{44, 45}, {41, 42}, {41, 45}};
    std::set<Cell> tops = cellsWithCode(73);
    ASSERT_FALSE(tops.empty());
    std::set<Cell> claimed;
    for (const Cell& t : tops) {
        int r = t.first, c = t.second;
        ASSERT_LT(r + 1, LEVEL_ROWS);
        EXPECT_EQ(code(r, c + 1), 74) << r << "," << c;
        EXPECT_TRUE(allowed.count({code(r + 1, c), code(r + 1, c + 1)})) << r << "," << c;
        // the base row blocks where the trunk and the presents stand; the crown never does
        for (int dc : {0, 1}) {
            EXPECT_FALSE(footprintRects(ground(r + 1, c + dc)).empty()) << r + 1 << "," << c + dc;
            EXPECT_TRUE(footprintRects(ground(r, c + dc)).empty()) << r << "," << c + dc;
            claimed.insert({r, c + dc});
            claimed.insert({r + 1, c + dc});
        }
    }
    // no piece of an object without its partners
    for (int k : {74, 41, 42, 44, 45})
        for (const Cell& cell : cellsWithCode(k)) EXPECT_TRUE(claimed.count(cell)) << "stray " << k;
    // the snowman's own piece
    for (const Cell& cell : cellsWithCode(46)) EXPECT_EQ(ground(cell.first, cell.second), 103);
}

TEST(LevelFacts, LowWallsAreRunsOfFenceClosedAcrossTheirCells) {
    std::set<Cell> fences = cellsWithCode(40);
    ASSERT_FALSE(fences.empty());
    for (const Cell& f : fences) {
        int r = f.first, c = f.second;
        // the fence's footprint spans its cell, so that a run of fence has no gap
        const std::vector<Rect> foot = footprintRects(ground(r, c));
        ASSERT_EQ(foot.size(), 1u) << r << "," << c;
        EXPECT_EQ(foot[0].x1, 0);
        EXPECT_EQ(foot[0].x2, 32);
        EXPECT_TRUE(fences.count({r, c - 1}) || fences.count({r, c + 1})) << "lone fence " << r << "," << c;
    }
}

TEST(LevelFacts, LeftEdgeIsWalledFromRow2To37) {
    for (int r = 0; r < LEVEL_ROWS; ++r)
        EXPECT_EQ((flags(r, 0) & WALL_LEFT) != 0, r >= 2 && r <= 37) << "row " << r;
}

TEST(LevelFacts, SantaStartsOnOpenGroundNoPenguinCanSee) {
    // his feet cell and its neighbours: no wall, no code, no water
    for (int r = 6; r <= 8; ++r)
        for (int c = 15; c <= 17; ++c) {
            EXPECT_EQ(flags(r, c), 0) << r << "," << c;
            EXPECT_EQ(code(r, c), 0) << r << "," << c;
            EXPECT_TRUE(waterRects(ground(r, c)).empty()) << r << "," << c;
        }
    // Santa's sprite corner at his start (camera at 0, 0) against every point of every patrol
    const float santaX = 500, santaY = 180;
    struct Patrol { int code, dr, dc; };
    const Patrol patrols[] = {{20, 0, 11}, {21, 0, 14}, {22, 0, 8}, {23, 0, 10}, {24, 7, 0}, {25, 7, 0}};
    for (const Patrol& p : patrols) {
        std::set<Cell> spawn = cellsWithCode(p.code);
        ASSERT_EQ(spawn.size(), 1u);
        Cell s = *spawn.begin();
        int steps = (p.dr + p.dc) * 16;
        for (int k = 0; k <= steps; ++k) {
            float px = s.second * 32.0f + 2.0f * k * (p.dc != 0);
            float py = s.first * 32.0f + 2.0f * k * (p.dr != 0);
            float dx = santaX - px, dy = santaY - py;
            bool nearX = dx > 0 ? dx < 100 : -dx < 110;
            bool nearY = dy > 0 ? dy < 60 : -dy < 80;
            EXPECT_FALSE(nearX && nearY) << "penguin " << p.code << " sees the start at step " << k;
        }
    }
}

// Santa can move between two neighbouring cells unless a wall flag lies on their shared edge
// or the cell he enters is all sea. From his start he must reach both dolphins and every
// patrol, and never a cell from which he could leave the level's pictures.
TEST(LevelFacts, WallsAndSeaHoldSantaInsideAndBothDolphinsAreReachable) {
    auto allSea = [](int r, int c) {
        std::vector<Rect> w = waterRects(ground(r, c));
        return w.size() == 1 && w[0].x1 == 0 && w[0].x2 == 32 && w[0].y1 == 0 && w[0].y2 == 32;
    };
    std::set<Cell> seen = {{7, 16}};
    std::queue<Cell> todo;
    todo.push({7, 16});
    struct Step { int dr, dc, leave, enter; };
    const Step steps[] = {{-1, 0, WALL_TOP, WALL_BOTTOM}, {1, 0, WALL_BOTTOM, WALL_TOP},
                          {0, -1, WALL_LEFT, WALL_RIGHT}, {0, 1, WALL_RIGHT, WALL_LEFT}};
    while (!todo.empty()) {
        Cell cell = todo.front();
        todo.pop();
        for (const Step& s : steps) {
            int r = cell.first + s.dr, c = cell.second + s.dc;
            if (flags(cell.first, cell.second) & s.leave) continue;
            ASSERT_TRUE(r >= 0 && r < LEVEL_ROWS && c >= 0 && c < LEVEL_COLUMNS)
                << "Santa walks off the map from " << cell.first << "," << cell.second;
            if ((flags(r, c) & s.enter) || allSea(r, c)) continue;
            if (seen.insert({r, c}).second) todo.push({r, c});
        }
    }
    for (const Cell& cell : seen) {
        EXPECT_TRUE(cell.first >= 2 && cell.first <= 38 && cell.second >= 1 && cell.second <= 78)
            << "reachable border cell " << cell.first << "," << cell.second;
    }
    for (int k : {10, 11, 20, 21, 22, 23, 24, 25})
        for (const Cell& cell : cellsWithCode(k))
            EXPECT_TRUE(seen.count(cell)) << "code " << k << " unreachable at " << cell.first << "," << cell.second;
}
