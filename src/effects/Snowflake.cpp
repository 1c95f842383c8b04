#include "effects/Snowflake.h"

#include <cstdlib>

_Snowflake::_Snowflake(float x, float y, float size) : x(x), y(y), size(size)
{
    fallSpeed = (std::rand() % 16) * 0.2f + 2;
    drift = static_cast<float>(std::rand() % 4 - 2);
    driftDir = DRIFT_RIGHT;
}
