#include "santa/Santa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Log.h"
#include "core/Window.h"
#include "input/Actions.h"
#include "penguins/PenguinSystem.h"
#include "world/Map.h"

const char* const SANTA_IMAGE_FILES[SANTA_IMAGE_COUNT] = {
    "gfx/santa/santa_idle_01.png", "gfx/santa/santa_idle_02.png",
    "gfx/santa/santa_idle_03.png", "gfx/santa/santa_idle_04.png",
    "gfx/santa/santa_idle_05.png", "gfx/santa/santa_run_01.png",
    "gfx/santa/santa_run_02.png",  "gfx/santa/santa_run_03.png",
    "gfx/santa/santa_run_04.png",  "gfx/santa/footstep_snow_01.png",
    "gfx/icon_santa.png",          "gfx/icon_fish.png",
    "gfx/santa/santa_frozen.png",  "gfx/santa/santa_fish.png",
    "gfx/dolphin_main.png",        "gfx/dolphin_reflect.png",
    "gfx/radar_bg.png",            "gfx/radar_bar.png"};

namespace {

// Marker colours of the map's pictures.
using marker::ICE;
using marker::SEA;
using marker::SNOW;
using marker::WALL;

// The fish-holding picture is wider than the others: drawn this far left of Santa's x when he
// faces left, this far right of it when he faces right.
constexpr float HOLDING_FISH_LEFT = 13;
constexpr float HOLDING_FISH_RIGHT = 11;
// The dolphin's picture and its reflection's.
constexpr int DOLPHIN_W = 59;
constexpr int DOLPHIN_H = 28;

bool isColor(const PixelPicture& picture, int x, int y, const uint8_t c[3])
{
    return picture.is(x, y, c[0], c[1], c[2]);
}

// Speeds up towards a held key, otherwise slows down by friction.
void accelerate(float& v, bool towardsPlus, bool towardsMinus, float maxSpeed, float accel,
                double speedFactor)
{
    if (towardsPlus && v < maxSpeed) {
        v += accel * std::max(speedFactor, 0.4);
    } else if (towardsMinus && v > -maxSpeed) {
        v -= accel * std::max(speedFactor, 0.4);
    } else {
        const double f = accel * speedFactor;
        if (v > 0)
            v = (v - f > 0) ? static_cast<float>(v - f) : 0.0f;
        else if (v < 0)
            v = (v + f < 0) ? static_cast<float>(v + f) : 0.0f;
    }
}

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

// The counter texts hold 8 characters: a value too long for them is cut short rather than
// written past them.
void formatCounter(char (&text)[8], int value)
{
    char full[16];  // "x" and any int
    std::snprintf(full, sizeof full, "x%i", value);
    std::snprintf(text, sizeof text, "%.7s", full);
}

}  // namespace

_Santa::_Santa()
{
    setLives(lives);
    setFish(fish);
    images[SANTA_IMG_ICON_SANTA] = al_load_bitmap(SANTA_IMAGE_FILES[SANTA_IMG_ICON_SANTA]);
    images[SANTA_IMG_ICON_FISH] = al_load_bitmap(SANTA_IMAGE_FILES[SANTA_IMG_ICON_FISH]);
    if (!images[SANTA_IMG_ICON_SANTA])
        writeLog("Unable to load gfx/icon_santa.png", FATAL_SANTA_ICON);
    if (!images[SANTA_IMG_ICON_FISH]) writeLog("Unable to load gfx/icon_fish.png", FATAL_FISH_ICON);
}

_Santa::~_Santa()
{
    for (ALLEGRO_BITMAP*& image : images) {
        if (image) al_destroy_bitmap(image);
        image = nullptr;
    }
    clearFootsteps();
    writeLog("Santa cleaned successfully", 0);
}

void _Santa::loadGraphics()
{
    const int idleEnd = SANTA_IMG_IDLE + SANTA_IDLE_FRAMES;
    const int runEnd = SANTA_IMG_RUN + SANTA_RUN_FRAMES;
    for (int i = SANTA_IMG_IDLE; i < idleEnd; ++i) images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
    for (int i = SANTA_IMG_IDLE; i < idleEnd; ++i)
        if (!images[i])
            writeLog("Error loading one of gfx/santa/santa_idle_01/02/03/04/05.png",
                     FATAL_SANTA_FRAMES);
    for (int i = SANTA_IMG_RUN; i < runEnd; ++i) images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
    for (int i = SANTA_IMG_RUN; i < runEnd; ++i)
        if (!images[i])
            writeLog("Error loading one of gfx/santa/santa_run_01/02/03/04.png", FATAL_SANTA_FRAMES);
    images[SANTA_IMG_FOOTPRINT] = al_load_bitmap(SANTA_IMAGE_FILES[SANTA_IMG_FOOTPRINT]);
    if (!images[SANTA_IMG_FOOTPRINT])
        writeLog("Error loading gfx/santa/footstep_snow_01.png", FATAL_FOOTPRINT_PICTURE);
    // The two icons after the footprint were loaded with Santa.
    for (int i = SANTA_IMG_FROZEN; i < SANTA_IMAGE_COUNT; ++i) {
        images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
        if (!images[i]) {
            char message[64];
            std::snprintf(message, sizeof message, "Unable to load %s", SANTA_IMAGE_FILES[i]);
            writeLog(message, FATAL_SANTA_PICTURES);
        }
    }
}

void _Santa::handleKey(const ALLEGRO_EVENT& event)
{
    if (feeding) return;
    const bool left = isActionKey(Action::WalkLeft, event);
    const bool right = isActionKey(Action::WalkRight, event);
    const bool up = isActionKey(Action::WalkUp, event);
    const bool down = isActionKey(Action::WalkDown, event);
    const bool fish = isActionKey(Action::Fish, event);
    if (event.type == ALLEGRO_EVENT_KEY_DOWN) {
        const bool free = animMode != SANTA_HOLDING_FISH;
        // A direction pressed cancels the opposite one.
        auto press = [this](bool& held, bool& opposite) {
            held = true;
            opposite = false;
            animMode = SANTA_RUNNING;
        };
        if (right && free) {
            press(keyRight, keyLeft);
            facingLeft = 0;
        } else if (left && free) {
            press(keyLeft, keyRight);
            facingLeft = 1;
        } else if (up && free) {
            press(keyUp, keyDown);
        } else if (down && free) {
            press(keyDown, keyUp);
        } else if (fish) {
            keyLeft = keyRight = keyUp = keyDown = false;
            animMode = SANTA_HOLDING_FISH;
        }
    } else if (event.type == ALLEGRO_EVENT_KEY_UP) {
        if (right) keyRight = false;
        else if (left) keyLeft = false;
        else if (up) keyUp = false;
        else if (down) keyDown = false;
        else if (fish) animMode = SANTA_IDLE;
    } else {
        return;
    }
    if (!keyLeft && !keyRight && !keyUp && !keyDown && animMode != SANTA_HOLDING_FISH)
        animMode = SANTA_IDLE;
}

void _Santa::releaseKeys()
{
    // A feeding Santa hears no keys, so none is held for him.
    if (feeding) return;
    keyLeft = keyRight = keyUp = keyDown = false;
    // Space's release never comes either: he lowers the fish.
    animMode = SANTA_IDLE;
}

void _Santa::update(_Map* map, int snowflakeCount, bool movementEnabled)
{
    if (movementEnabled) {
        if (++idleTick > 8) {
            idleTick = 0;
            idleFrame = (idleFrame + 1) % SANTA_IDLE_FRAMES;
        }
        if (++runTick > 4) {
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

        if (isColor(collision, groundX, groundY, SEA)) inSea = true;
        speedFactor = isColor(collision, groundX, groundY, ICE) ? 0.2 : 1.0;

        for (int col = cx; col <= cx + SANTA_FOOT_BOX_W && vy != 0; ++col) {
            const int row = vy < 0 ? static_cast<int>(cy + vy)
                                   : static_cast<int>(cy + SANTA_FOOT_BOX_H + vy);
            if (isColor(collision, col, row, WALL)) vy = 0;
        }
        for (int row = cy + 1; row < cy + SANTA_FOOT_BOX_H && vx != 0; ++row) {
            const int col = vx < 0 ? cx - SANTA_WALL_PROBE_LEFT : cx + SANTA_WALL_PROBE_RIGHT;
            if (isColor(collision, col, row, WALL)) vx = 0;
        }

        moveAndScroll(map);

        if (footstepDelay == 0 && (vx != 0 || vy != 0)) makeFootsteps(map);
    }

    if (footstepDelay > 0) --footstepDelay;
    fadeFootsteps(snowflakeCount);
    updateRadar(map);
}

void _Santa::moveAndScroll(_Map* map)
{
    map->stopCamera();
    moveOnAxis(CAMERA_X, x, vx, map->scrollX, map->scrollDeltaX, map->maxScrollX);
    moveOnAxis(CAMERA_Y, y, vy, map->scrollY, map->scrollDeltaY, map->maxScrollY);
}

void _Santa::makeFootsteps(_Map* map)
{
    const float worldX = map->scrollX + x;
    const float worldY = map->scrollY + y;
    const int col = static_cast<int>(worldX + SANTA_FOOTPRINT_LEFT_X);
    const int row = static_cast<int>(worldY + SANTA_FOOTPRINT_Y);

    const double base = (std::rand() % 200) / 1000.0;
    const double a = std::fabs(vx);
    const double b = std::fabs(vy);
    double s = 0;
    if (a > 0 && b > 0)
        s = a * b * 0.0625;
    else if (a > 0)
        s = a * 0.25;
    else if (b > 0)
        s = b * 0.25;
    s = std::min(std::max(s, 0.2), 1.0);
    const float alpha = static_cast<float>(base + 0.4 + 0.4 * s);

    const PixelPicture& ground = map->groundPixels;
    const int rightCol = col + (SANTA_FOOTPRINT_RIGHT_X - SANTA_FOOTPRINT_LEFT_X);
    if (isColor(ground, col, row, SNOW) &&
        isColor(ground, col + SANTA_FOOTPRINT_SNOW_PROBE_W, row, SNOW))
        footsteps.push_back(
            new _Footstep(worldX + SANTA_FOOTPRINT_LEFT_X, worldY + SANTA_FOOTPRINT_Y, alpha));
    if (isColor(ground, rightCol, row, SNOW))
        footsteps.push_back(
            new _Footstep(worldX + SANTA_FOOTPRINT_RIGHT_X, worldY + SANTA_FOOTPRINT_Y, alpha));

    // Sliding with no key held leaves prints closer together than walking.
    footstepDelay = (keyLeft || keyRight || keyUp || keyDown) ? 6 : 4;
}

void _Santa::fadeFootsteps(int snowflakeCount)
{
    double step = 0.01;
    if (snowflakeCount < SANTA_FOOTPRINT_FULL_FADE_FLAKES)
        step = std::max(
            snowflakeCount / static_cast<double>(SANTA_FOOTPRINT_FULL_FADE_FLAKES) * 0.01, 0.001);
    auto faded = [step](_Footstep* footstep) {
        if (footstep->alpha - step > 0) footstep->alpha = static_cast<float>(footstep->alpha - step);
        if (footstep->alpha < 0.2f) {
            delete footstep;
            return true;
        }
        return false;
    };
    footsteps.erase(std::remove_if(footsteps.begin(), footsteps.end(), faded), footsteps.end());
}

void _Santa::updateRadar(_Map* map)
{
    radar = 0;
    const int code = cellCode(map);
    if (dolphinIndex == 0) {
        if (code == CELL_DOLPHIN1_FAR) radar = 0.3;
        else if (code == CELL_DOLPHIN1_NEAR) radar = 0.6;
        else if (code == CELL_DOLPHIN1_SHORE) radar = 1;
    } else if (dolphinIndex == 1) {
        if (code == CELL_DOLPHIN2_FAR) radar = 0.3;
        else if (code == CELL_DOLPHIN2_NEAR) radar = 0.6;
        else if (code == CELL_DOLPHIN2_SHORE) radar = 1;
    }
}

int _Santa::cellCode(_Map* map) const
{
    const int col = static_cast<int>((map->scrollX + x + SANTA_FEET_X) * CELLS_PER_PIXEL);
    const int row = static_cast<int>((map->scrollY + y + SANTA_FEET_Y) * CELLS_PER_PIXEL);
    return map->cellCode(row, col);
}

void _Santa::draw()
{
    if (freezeLevel != 0) {
        // Sinks into the water while the frozen overlay gains opacity twice as fast.
        const float h = (1 - freezeLevel) * SANTA_SPRITE_H;
        ALLEGRO_BITMAP* sinking = images[SANTA_IMG_IDLE];
        ALLEGRO_BITMAP* frozen = images[SANTA_IMG_FROZEN];
        if (sinking)
            al_draw_bitmap_region(sinking, 0, 0, SANTA_SPRITE_W, h, x, y + SANTA_SPRITE_H - h,
                                  facingLeft);
        if (frozen)
            al_draw_tinted_bitmap_region(frozen, al_map_rgba_f(1, 1, 1, 2 * freezeLevel), 0, 0,
                                         SANTA_SPRITE_W, h, x, y + SANTA_SPRITE_H - h, facingLeft);
    } else {
        ALLEGRO_BITMAP* image = nullptr;
        float drawX = x;
        int flags = facingLeft;
        if (animMode == SANTA_IDLE) {
            image = images[SANTA_IMG_IDLE + idleFrame];
        } else if (animMode == SANTA_RUNNING) {
            image = images[SANTA_IMG_RUN + runFrame];
        } else if (animMode == SANTA_HOLDING_FISH) {
            image = images[SANTA_IMG_HOLDING_FISH];
            drawX = facingLeft ? x - HOLDING_FISH_LEFT : x + HOLDING_FISH_RIGHT;
            flags = facingLeft ? ALLEGRO_FLIP_HORIZONTAL : 0;
        }
        if (image) al_draw_bitmap(image, drawX, y, flags);
    }
    ALLEGRO_BITMAP* dolphin = images[SANTA_IMG_DOLPHIN];
    ALLEGRO_BITMAP* reflection = images[SANTA_IMG_DOLPHIN_REFLECTION];
    if (feeding && dolphin && reflection) {
        // The dolphin rises out of the water line; its reflection grows below it.
        const float h = static_cast<float>(DOLPHIN_H * feedProgress);
        const float dolphinX =
            dolphinIndex == 0 ? x + SANTA_DOLPHIN_LEFT_X : x + SANTA_DOLPHIN_RIGHT_X;
        const float waterLine = y + SANTA_DOLPHIN_WATER_LINE_Y;
        const int flags = dolphinIndex == 0 ? 0 : ALLEGRO_FLIP_HORIZONTAL;
        al_draw_bitmap_region(dolphin, 0, 0, DOLPHIN_W, h, dolphinX, waterLine - h, flags);
        al_draw_bitmap_region(reflection, 0, DOLPHIN_H - h, DOLPHIN_W, h, dolphinX, waterLine,
                              flags);
    }
}

void _Santa::drawFootsteps(_Map* map)
{
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
    ALLEGRO_BITMAP* footprint = images[SANTA_IMG_FOOTPRINT];
    if (!footprint) return;
    al_hold_bitmap_drawing(true);
    for (_Footstep* footstep : footsteps)
        al_draw_tinted_bitmap(footprint, al_map_rgba_f(1, 1, 1, footstep->alpha),
                              footstep->x - map->scrollX, footstep->y - map->scrollY, 0);
    al_hold_bitmap_drawing(false);
}

bool _Santa::checkSeenByPenguin(_Map* map, _PenguinSystem* penguinSystem)
{
    const float santaX = map->scrollX + x;
    const float santaY = map->scrollY + y;
    for (_Penguin* penguin : penguinSystem->penguins) {
        const float dx = santaX - penguin->x;
        const float dy = santaY - penguin->y;
        const bool nearX = (dx > 0 && dx < SANTA_SEEN_RIGHT) || (dx <= 0 && -dx < SANTA_SEEN_LEFT);
        const bool nearY = (dy > 0 && dy < SANTA_SEEN_BELOW) || (dy <= 0 && -dy < SANTA_SEEN_ABOVE);
        if (nearX && nearY) {
            penguinSystem->raiseAlarm(penguin, ALARM_SANTA_SEEN);
            return true;
        }
    }
    return false;
}

void _Santa::checkDolphin(_Map* map)
{
    if (animMode != SANTA_HOLDING_FISH) return;
    const int code = cellCode(map);
    // Each dolphin's water is on one side of its shore cells: Santa holds the fish towards it.
    const bool atFirst = code == CELL_DOLPHIN1_SHORE && dolphinIndex == 0 && facingLeft == 1;
    const bool atSecond = code == CELL_DOLPHIN2_SHORE && dolphinIndex == 1 && facingLeft == 0;
    if (!atFirst && !atSecond) return;
    if (++dolphinTicks == 200) feeding = true;
}

void _Santa::updateFeeding()
{
    if (++feedTick > 2) {
        feedTick = 0;
        feedProgress += 0.01;
        if (feedProgress > 1) {
            feedProgress = 1;
            feedDone = true;
        }
    }
}

void _Santa::addFish() { setFish(fish + 1); }
void _Santa::loseFish() { setFish(fish - 1); }
void _Santa::loseLife() { setLives(lives - 1); }

void _Santa::setLives(int n)
{
    lives = n;
    formatCounter(livesText, lives);
}

void _Santa::setFish(int n)
{
    fish = n;
    formatCounter(fishText, fish);
}

void _Santa::clearFootsteps()
{
    for (_Footstep* footstep : footsteps) delete footstep;
    footsteps.clear();
}

void _Santa::forgetFeeding()
{
    feeding = false;
    feedDone = false;
    feedTick = 0;
    feedProgress = 0;
    dolphinTicks = 0;
}

void _Santa::stop()
{
    vx = 0;
    vy = 0;
}

void _Santa::respawn()
{
    x = SANTA_START_X;
    y = SANTA_START_Y;
    stop();
    clearFootsteps();
    // A fall into the sea in the same tick as an alarm would otherwise freeze Santa on the
    // first tick back on dry land.
    inSea = false;
    freezeLevel = 0;
    forgetFeeding();
}
