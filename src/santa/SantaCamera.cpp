// The camera follows Santa: his screen position and the map's scroll share each move.
#include "santa/Santa.h"

#include <algorithm>

#include "core/Window.h"
#include "world/Map.h"

namespace {

// One axis of the camera: with the camera at either end of the level Santa walks on screen
// up to the outer bounds; elsewhere he stays inside the band and the map scrolls under him.
struct CameraAxis {
    float low;       // outer bound at the level's start
    float bandLow;   // the band he keeps inside while the camera is away from the ends
    float bandHigh;
    float high;      // outer bound at the level's end
};
constexpr CameraAxis CAMERA_X = {-80, 600, 660, WINDOW_WIDTH};
constexpr CameraAxis CAMERA_Y = {5, 320, 340, WINDOW_HEIGHT};

// Moves Santa's screen position or the camera by v along one axis. At the two ends the scroll
// is moved without a clamp; the middle rule clamps it on the next tick.
void moveOnAxis(const CameraAxis& axis, float& pos, float& v, float& scroll, float& scrollDelta,
                int maxScroll)
{
    const float n = pos + v;
    if (scroll == 0) {
        if (n > axis.low && n < axis.bandHigh) {
            pos = n;
        } else if (n <= axis.low) {
            pos = axis.low;
            v = 0;
        } else {
            scroll += v;
            scrollDelta = v;
        }
    } else if (scroll == maxScroll) {
        if (n > axis.bandLow && n < axis.high) {
            pos = n;
        } else if (n <= axis.bandLow) {
            scroll += v;
            scrollDelta = v;
        } else {
            pos = axis.high;
            v = 0;
        }
    } else {
        pos = std::min(std::max(n, axis.bandLow), axis.bandHigh);
        if (pos <= axis.bandLow || pos >= axis.bandHigh) {
            const float s = scroll + v;
            if (s > 0 && s < maxScroll) {
                scroll = s;
                scrollDelta = v;
            } else if (s <= 0) {
                scroll = 0;
            } else {
                scroll = maxScroll;
            }
        }
    }
}

}  // namespace

void _Santa::moveAndScroll(_Map* map)
{
    map->stopCamera();
    moveOnAxis(CAMERA_X, x, vx, map->scrollX, map->scrollDeltaX, map->maxScrollX);
    moveOnAxis(CAMERA_Y, y, vy, map->scrollY, map->scrollDeltaY, map->maxScrollY);
}
