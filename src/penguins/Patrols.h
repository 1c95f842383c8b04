#pragma once

#include "world/TileTables.h"

// The patrol of each spawn code, in code order (CELL_PENGUIN_FIRST first): the end point's
// offset in cells from the spawn cell, and the ticks the penguin stands at each end.
// tools/level/guards.py reads this table to light the patrols: keep one row a line, in this form.
struct Patrol {
    int columns;
    int rows;
    int waitTime;
};
constexpr int PENGUIN_PATROL_COUNT = CELL_PENGUIN_LAST - CELL_PENGUIN_FIRST + 1;
constexpr Patrol PENGUIN_PATROLS[PENGUIN_PATROL_COUNT] = {
    {11, 0, 100},
    {14, 0, 100},
    {8, 0, 200},
    {10, 0, 50},
    {0, 7, 120},
    {0, 7, 70},
};
