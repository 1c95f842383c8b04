// The dolphins: the radar that leads Santa to the one he seeks, the feeding position at its
// shore and the feeding itself.
#include "santa/Santa.h"

#include "world/Map.h"

namespace {

// Each dolphin's cells, by dolphinIndex: its outer and inner radar zones and its shore, where
// Santa feeds it holding the fish towards the water, on his left for the first.
struct DolphinCells {
    int far;
    int near;
    int shore;
    int facingLeft;
};
constexpr DolphinCells DOLPHINS[] = {
    {CELL_DOLPHIN1_FAR, CELL_DOLPHIN1_NEAR, CELL_DOLPHIN1_SHORE, 1},
    {CELL_DOLPHIN2_FAR, CELL_DOLPHIN2_NEAR, CELL_DOLPHIN2_SHORE, 0},
};
constexpr int DOLPHIN_COUNT = sizeof DOLPHINS / sizeof DOLPHINS[0];

// What the radar reads: nothing, in the outer zone, in the inner zone, on the shore.
constexpr double RADAR_NONE = 0;
constexpr double RADAR_FAR = 0.3;
constexpr double RADAR_NEAR = 0.6;
constexpr double RADAR_SHORE = 1;

// Ticks in the feeding position before the dolphin comes; then, every FEED_STEP_TICKS + 1
// ticks, it rises by FEED_STEP of its height.
constexpr int FEED_WAIT_TICKS = 200;
constexpr int FEED_STEP_TICKS = 2;
constexpr double FEED_STEP = 0.01;

// The dolphin sought, or null once both are fed.
const DolphinCells* sought(int dolphinIndex)
{
    return dolphinIndex >= 0 && dolphinIndex < DOLPHIN_COUNT ? &DOLPHINS[dolphinIndex] : nullptr;
}

}  // namespace

void _Santa::updateRadar(_Map* map)
{
    radar = RADAR_NONE;
    const int code = cellCode(map);
    const DolphinCells* dolphin = sought(dolphinIndex);
    if (!dolphin) return;
    if (code == dolphin->far) radar = RADAR_FAR;
    else if (code == dolphin->near) radar = RADAR_NEAR;
    else if (code == dolphin->shore) radar = RADAR_SHORE;
}

int _Santa::cellCode(_Map* map) const
{
    const int col = static_cast<int>((map->scrollX + x + SANTA_FEET_X) * CELLS_PER_PIXEL);
    const int row = static_cast<int>((map->scrollY + y + SANTA_FEET_Y) * CELLS_PER_PIXEL);
    return map->cellCode(row, col);
}

void _Santa::checkDolphin(_Map* map)
{
    if (animMode != SANTA_HOLDING_FISH) return;
    const int code = cellCode(map);
    const DolphinCells* dolphin = sought(dolphinIndex);
    if (!dolphin || code != dolphin->shore || facingLeft != dolphin->facingLeft) return;
    if (++dolphinTicks == FEED_WAIT_TICKS) feeding = true;
}

void _Santa::updateFeeding()
{
    if (++feedTick > FEED_STEP_TICKS) {
        feedTick = 0;
        feedProgress += FEED_STEP;
        if (feedProgress > 1) {
            feedProgress = 1;
            feedDone = true;
        }
    }
}

void _Santa::forgetFeeding()
{
    feeding = false;
    feedDone = false;
    feedTick = 0;
    feedProgress = 0;
    dolphinTicks = 0;
}
