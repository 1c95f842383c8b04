/*
 * Moves one patrolling penguin. Each tick advances its idle and run frames; after it rests
 * waitTime ticks at one end, it walks to the other end in steps of speed pixels. update drives the
 * phase changes, walkLeg detects arrival, and stepTo sets the facing and moves.
 */
#include "penguins/Penguin.h"

#include <algorithm>

#include "core/LightSlots.h"

_Penguin::_Penguin(float x, float y, float endX, float endY, int waitTime, int index)
    : x(x), y(y), startX(x), startY(y), endX(endX), endY(endY), waitTime(waitTime)
{
    // The index picks the penguin's light slot, and the slot's uniform names are formatted once
    // here.
    const int light = penguinLightSlot(index);
    formatLightUniform(lightXName, LightUniform::X, light);
    formatLightUniform(lightYName, LightUniform::Y, light);
    formatLightUniform(lightPowerName, LightUniform::Power, light);
    formatLightUniform(lightDiffuseName, LightUniform::Diffuse, light);
    formatLightUniform(lightAliveName, LightUniform::Alive, light);
}

namespace {

// One step of a coordinate towards its target, never past it, so arrival is an exact match.
float stepTowards(float value, float target, float speed)
{
    if (target > value) return std::min(value + speed, target);
    if (target < value) return std::max(value - speed, target);
    return value;
}

}  // namespace

void _Penguin::update()
{
    if (++idleTicks > PENGUIN_IDLE_FRAME_TICKS) {
        idleTicks = 0;
        idleFrame = (idleFrame + 1) % PENGUIN_IDLE_FRAMES;
    }
    if (++runTicks > PENGUIN_RUN_FRAME_TICKS) {
        runTicks = 0;
        runFrame = (runFrame + 1) % PENGUIN_RUN_FRAMES;
    }
    // waitTicks counts on every tick, but only a standing penguin starts a leg. An alarmed penguin
    // is moving with phase PATROL_ALARMED, so it neither starts a leg nor walks. With waitTime 100
    // it leaves on the 101st tick after arriving and takes its first step in that same update.
    if (++waitTicks > waitTime && animState == PENGUIN_STANDING) {
        animState = PENGUIN_MOVING;
        if (patrolPhase == PATROL_AT_START)
            patrolPhase = PATROL_TO_END;
        else if (patrolPhase == PATROL_AT_END)
            patrolPhase = PATROL_TO_START;
    }
    if (patrolPhase == PATROL_TO_END) walkLeg(endX, endY, PATROL_AT_END);
    if (patrolPhase == PATROL_TO_START) walkLeg(startX, startY, PATROL_AT_START);
}

void _Penguin::walkLeg(float targetX, float targetY, int arrivedPhase)
{
    stepTo(targetX, targetY);
    // Exact comparison works because stepTowards clamps: going from x 0 to 21 at speed 2, the
    // steps are 2, 4 and so on up to 20, then 21.
    if (x == targetX && y == targetY) {
        animState = PENGUIN_STANDING;
        patrolPhase = arrivedPhase;
        waitTicks = 0;
    }
}

void _Penguin::stepTo(float targetX, float targetY)
{
    // A vertical patrol leaves the facing as it was.
    if (targetX > x) flipFlags = 0;
    // flipFlags is passed to al_draw_bitmap as its flags, where 1 mirrors the sprite horizontally.
    if (targetX < x) flipFlags = 1;
    x = stepTowards(x, targetX, speed);
    y = stepTowards(y, targetY, speed);
}
