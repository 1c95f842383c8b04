#include "effects/Snowflake.h"

#include <cstdlib>

namespace {
// A new flake falls 2 to 5 px a tick and starts drifting -2 to 1 px a tick.
constexpr int FALL_SPEEDS = 16;
constexpr int START_DRIFTS = 4;
}  // namespace

_Snowflake::_Snowflake(float x, float y, float size) : x(x), y(y), size(size)
{
    fallSpeed = (std::rand() % FALL_SPEEDS) * FALL_SPEED_STEP + MIN_FALL_SPEED;
    drift = static_cast<float>(std::rand() % START_DRIFTS - START_DRIFTS / 2);
    driftDir = DRIFT_RIGHT;
}
