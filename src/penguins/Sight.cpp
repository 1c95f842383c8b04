/*
 * Tests whether a penguin sees Santa or one of his footprints, each inside a box around the
 * penguin's corner. It lets the penguin system find the first penguin in list order that sees
 * either.
 */
#include "penguins/Sight.h"

#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"

bool seesSanta(const _Penguin& penguin, float santaX, float santaY)
{
    const float dx = santaX - penguin.x;
    const float dy = santaY - penguin.y;
    // A dx of exactly 0 falls in the left test. With a penguin at x 100, Santa at 205 (dx 105) is
    // not near, while Santa at 0 (dx -100, under 110) is.
    const bool nearX = (dx > 0 && dx < PENGUIN_SIGHT_SANTA_RIGHT) ||
                       (dx <= 0 && -dx < PENGUIN_SIGHT_SANTA_LEFT);
    const bool nearY = (dy > 0 && dy < PENGUIN_SIGHT_SANTA_BELOW) ||
                       (dy <= 0 && -dy < PENGUIN_SIGHT_SANTA_ABOVE);
    return nearX && nearY;
}

bool seesFootprint(const _Penguin& penguin, const _Footstep& footprint)
{
    const float dx = footprint.x - penguin.x;
    const float dy = footprint.y - penguin.y;
    return dx > -PENGUIN_SIGHT_FOOTPRINT_LEFT && dx < PENGUIN_SIGHT_FOOTPRINT_RIGHT &&
           dy > -PENGUIN_SIGHT_FOOTPRINT_ABOVE && dy < PENGUIN_SIGHT_FOOTPRINT_BELOW;
}

_Penguin* _PenguinSystem::penguinSeeingSanta(float santaX, float santaY) const
{
    for (_Penguin* penguin : penguins)
        if (seesSanta(*penguin, santaX, santaY)) return penguin;
    return nullptr;
}

bool _PenguinSystem::checkFootsteps(_Santa* santa)
{
    if (santa->footsteps.empty()) return false;
    // Penguins are the outer loop, so the earliest penguin in the list that sees any footprint
    // raises the alarm, and at most one alarm is raised per call.
    for (_Penguin* penguin : penguins)
        for (const _Footstep* footstep : santa->footsteps)
            if (seesFootprint(*penguin, *footstep)) {
                raiseAlarm(penguin, ALARM_FOOTPRINTS_SEEN);
                return true;
            }
    return false;
}
