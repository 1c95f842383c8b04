#pragma once

// A penguin's sight, the two things it can see side by side: Santa, and one of his footprints.
// Both are measured from the penguin's corner (its x, y) to the other's corner in world pixels,
// dx to the right and dy downwards, and ignore which way it faces, light and walls. The game
// asks them through _Santa::checkSeenByPenguin and _PenguinSystem::checkFootsteps.

class _Penguin;
class _Footstep;

// Santa is seen when his corner lies less than SANTA_RIGHT to the right or SANTA_LEFT to the
// left, and less than SANTA_BELOW below or SANTA_ABOVE above (so exactly level is near).
constexpr float PENGUIN_SIGHT_SANTA_RIGHT = 100;
constexpr float PENGUIN_SIGHT_SANTA_LEFT = 110;
constexpr float PENGUIN_SIGHT_SANTA_BELOW = 60;
constexpr float PENGUIN_SIGHT_SANTA_ABOVE = 80;
// A footprint is seen when -FOOTPRINT_LEFT < dx < FOOTPRINT_RIGHT and
// -FOOTPRINT_ABOVE < dy < FOOTPRINT_BELOW.
constexpr float PENGUIN_SIGHT_FOOTPRINT_RIGHT = 50;
constexpr float PENGUIN_SIGHT_FOOTPRINT_LEFT = 60;
constexpr float PENGUIN_SIGHT_FOOTPRINT_BELOW = 50;
constexpr float PENGUIN_SIGHT_FOOTPRINT_ABOVE = 60;

// Whether the penguin sees Santa with his sprite's corner at world (santaX, santaY).
bool seesSanta(const _Penguin& penguin, float santaX, float santaY);
// Whether the penguin sees the footprint.
bool seesFootprint(const _Penguin& penguin, const _Footstep& footprint);
