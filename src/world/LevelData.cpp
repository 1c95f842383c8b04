#include "world/LevelData.h"

// Placeholder until the level generator writes this file: an empty level.
const int16_t levelGround[LEVEL_CELLS] = {};
const int16_t levelObjects[LEVEL_CELLS] = {};
