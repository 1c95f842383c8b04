// The tick: the animation counters, the speed, the ground and wall probes under his feet, then
// the camera (SantaCamera.cpp), the footprints (SantaFootprints.cpp) and the radar
// (SantaDolphins.cpp).
#include "santa/Santa.h"

#include <algorithm>

#include "santa/SantaPixels.h"
#include "world/Map.h"

namespace {

using marker::ICE;
using marker::SEA;
using marker::WALL;

// Even on ice a held key pushes with at least this share of his acceleration, so he can always
// start; friction on ice gets only the ice's share.
constexpr double LEAST_PUSH_FACTOR = 0.4;

// Speeds up towards a held key, otherwise slows down by friction.
void accelerate(float& v, bool towardsPlus, bool towardsMinus, float maxSpeed, float accel,
                double speedFactor)
{
    if (towardsPlus && v < maxSpeed) {
        v += accel * std::max(speedFactor, LEAST_PUSH_FACTOR);
    } else if (towardsMinus && v > -maxSpeed) {
        v -= accel * std::max(speedFactor, LEAST_PUSH_FACTOR);
    } else {
        const double f = accel * speedFactor;
        if (v > 0)
            v = (v - f > 0) ? static_cast<float>(v - f) : 0.0f;
        else if (v < 0)
            v = (v + f < 0) ? static_cast<float>(v + f) : 0.0f;
    }
}

}  // namespace

void _Santa::update(_Map* map, int snowflakeCount, bool movementEnabled)
{
    if (movementEnabled) {
        if (++idleTick > SANTA_IDLE_FRAME_TICKS) {
            idleTick = 0;
            idleFrame = (idleFrame + 1) % SANTA_IDLE_FRAMES;
        }
        if (++runTick > SANTA_RUN_FRAME_TICKS) {
            runTick = 0;
            runFrame = (runFrame + 1) % SANTA_RUN_FRAMES;
        }

        // The speed factor is the one the previous tick's probe found.
        accelerate(vx, keyRight, keyLeft, maxSpeed, accel, speedFactor);
        accelerate(vy, keyDown, keyUp, maxSpeed, accel, speedFactor);

        // Top-left of the foot box, before this tick's movement.
        const int cx = static_cast<int>(map->scrollX + x + SANTA_FOOT_BOX_X);
        const int cy = static_cast<int>(map->scrollY + y + SANTA_FOOT_BOX_Y);
        const PixelPicture& collision = map->collisionPixels;
        const int groundX = cx + SANTA_GROUND_PROBE_X;
        const int groundY = cy + SANTA_GROUND_PROBE_Y;

        if (isMarker(collision, groundX, groundY, SEA)) inSea = true;
        speedFactor = isMarker(collision, groundX, groundY, ICE) ? SANTA_ICE_SPEED_FACTOR
                                                                 : SANTA_GROUND_SPEED_FACTOR;

        for (int col = cx; col <= cx + SANTA_FOOT_BOX_W && vy != 0; ++col) {
            const int row = vy < 0 ? static_cast<int>(cy + vy)
                                   : static_cast<int>(cy + SANTA_FOOT_BOX_H + vy);
            if (isMarker(collision, col, row, WALL)) vy = 0;
        }
        for (int row = cy + 1; row < cy + SANTA_FOOT_BOX_H && vx != 0; ++row) {
            const int col = vx < 0 ? cx - SANTA_WALL_PROBE_LEFT : cx + SANTA_WALL_PROBE_RIGHT;
            if (isMarker(collision, col, row, WALL)) vx = 0;
        }

        moveAndScroll(map);

        if (footstepDelay == 0 && (vx != 0 || vy != 0)) makeFootsteps(map);
    }

    if (footstepDelay > 0) --footstepDelay;
    fadeFootsteps(snowflakeCount);
    updateRadar(map);
}
