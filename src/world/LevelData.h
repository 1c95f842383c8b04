#pragma once

#include <cstdint>

constexpr int LEVEL_ROWS = 40;
constexpr int LEVEL_COLUMNS = 80;
constexpr int LEVEL_CELLS = LEVEL_ROWS * LEVEL_COLUMNS;
// The dolphins to be fed, one after another; the last one fed wins the game.
constexpr int LEVEL_DOLPHINS = 2;

// The shipped level, row-major: element r * 80 + c is cell (row r, column c).
// levelGround: tile number counted from 1 (0 or less: no tile).
// levelObjects: low byte wall flags, high byte (signed) the cell code.
extern const int16_t levelGround[LEVEL_CELLS];
extern const int16_t levelObjects[LEVEL_CELLS];
