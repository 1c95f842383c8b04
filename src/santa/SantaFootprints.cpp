// Footprints: a pair made on snow while he moves, each fading faster the harder it snows.
#include "santa/Santa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "santa/SantaPixels.h"
#include "world/Map.h"

namespace {

using marker::SNOW;

// A pair's opacity: a random part of ALPHA_JITTER_STEPS / ALPHA_JITTER_UNIT (0 to 0.199), plus
// ALPHA_BASE, plus ALPHA_PER_SPEED times the speed term.
constexpr int ALPHA_JITTER_STEPS = 200;
constexpr double ALPHA_JITTER_UNIT = 1000.0;
constexpr double ALPHA_BASE = 0.4;
constexpr double ALPHA_PER_SPEED = 0.4;
// The speed term: full speed (4 pixels a tick) gives 1 both straight (4 x 1/4) and on the
// diagonal (4 x 4 x 1/16); it is kept between SPEED_TERM_LEAST and SPEED_TERM_MOST.
constexpr double SPEED_TERM_DIAGONAL = 0.0625;
constexpr double SPEED_TERM_STRAIGHT = 0.25;
constexpr double SPEED_TERM_LEAST = 0.2;
constexpr double SPEED_TERM_MOST = 1.0;
// Ticks to the next pair: walking (a key held) and sliding, whose prints lie closer together.
constexpr int WALKING_DELAY = 6;
constexpr int SLIDING_DELAY = 4;

// Footprints fade at their fastest, FADE_FASTEST a tick, from FULL_FADE_FLAKES snowflakes up, a
// little below the heaviest snowfall (HEAVY_SNOW_FLAKES); with fewer, in proportion to the
// count, but never slower than FADE_SLOWEST. A print fainter than GONE_ALPHA is removed.
constexpr int FULL_FADE_FLAKES = 1000;
constexpr double FADE_FASTEST = 0.01;
constexpr double FADE_SLOWEST = 0.001;
constexpr float GONE_ALPHA = 0.2f;

}  // namespace

void _Santa::makeFootsteps(_Map* map)
{
    const float worldX = map->scrollX + x;
    const float worldY = map->scrollY + y;
    const int col = static_cast<int>(worldX + SANTA_FOOTPRINT_LEFT_X);
    const int row = static_cast<int>(worldY + SANTA_FOOTPRINT_Y);

    const double base = (std::rand() % ALPHA_JITTER_STEPS) / ALPHA_JITTER_UNIT;
    const double a = std::fabs(vx);
    const double b = std::fabs(vy);
    double s = 0;
    if (a > 0 && b > 0)
        s = a * b * SPEED_TERM_DIAGONAL;
    else if (a > 0)
        s = a * SPEED_TERM_STRAIGHT;
    else if (b > 0)
        s = b * SPEED_TERM_STRAIGHT;
    s = std::min(std::max(s, SPEED_TERM_LEAST), SPEED_TERM_MOST);
    const float alpha = static_cast<float>(base + ALPHA_BASE + ALPHA_PER_SPEED * s);

    const PixelPicture& ground = map->groundPixels;
    const int rightCol = col + (SANTA_FOOTPRINT_RIGHT_X - SANTA_FOOTPRINT_LEFT_X);
    if (isMarker(ground, col, row, SNOW) &&
        isMarker(ground, col + SANTA_FOOTPRINT_SNOW_PROBE_W, row, SNOW))
        footsteps.push_back(
            new _Footstep(worldX + SANTA_FOOTPRINT_LEFT_X, worldY + SANTA_FOOTPRINT_Y, alpha));
    if (isMarker(ground, rightCol, row, SNOW))
        footsteps.push_back(
            new _Footstep(worldX + SANTA_FOOTPRINT_RIGHT_X, worldY + SANTA_FOOTPRINT_Y, alpha));

    footstepDelay = (keyLeft || keyRight || keyUp || keyDown) ? WALKING_DELAY : SLIDING_DELAY;
}

void _Santa::fadeFootsteps(int snowflakeCount)
{
    double step = FADE_FASTEST;
    if (snowflakeCount < FULL_FADE_FLAKES)
        step = std::max(snowflakeCount / static_cast<double>(FULL_FADE_FLAKES) * FADE_FASTEST,
                        FADE_SLOWEST);
    auto faded = [step](_Footstep* footstep) {
        if (footstep->alpha - step > 0) footstep->alpha = static_cast<float>(footstep->alpha - step);
        if (footstep->alpha < GONE_ALPHA) {
            delete footstep;
            return true;
        }
        return false;
    };
    footsteps.erase(std::remove_if(footsteps.begin(), footsteps.end(), faded), footsteps.end());
}

void _Santa::clearFootsteps()
{
    for (_Footstep* footstep : footsteps) delete footstep;
    footsteps.clear();
}
