#pragma once

#include <cstdint>

#include "world/PixelPicture.h"

// Santa's rules read the map's pictures only for their marker colours (world/TileTables.h).
inline bool isMarker(const PixelPicture& picture, int x, int y, const uint8_t marker[3])
{
    return picture.is(x, y, marker[0], marker[1], marker[2]);
}
