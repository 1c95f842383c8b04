#include "santa/Santa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "penguins/PenguinSystem.h"
#include "shell/Log.h"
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
    images[10] = al_load_bitmap(SANTA_IMAGE_FILES[10]);
    images[11] = al_load_bitmap(SANTA_IMAGE_FILES[11]);
    if (!images[10]) writeLog("Unable to load gfx/icon_santa.png", 919);
    if (!images[11]) writeLog("Unable to load gfx/icon_fish.png", 918);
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
    for (int i = 0; i <= 4; ++i) images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
    for (int i = 0; i <= 4; ++i)
        if (!images[i])
            writeLog("Error loading one of gfx/santa/santa_idle_01/02/03/04/05.png", 19);
    for (int i = 5; i <= 8; ++i) images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
    for (int i = 5; i <= 8; ++i)
        if (!images[i]) writeLog("Error loading one of gfx/santa/santa_run_01/02/03/04.png", 19);
    images[9] = al_load_bitmap(SANTA_IMAGE_FILES[9]);
    if (!images[9]) writeLog("Error loading gfx/santa/footstep_snow_01.png", 37);
    for (int i = 12; i < SANTA_IMAGE_COUNT; ++i) {
        images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
        if (!images[i]) {
            char message[64];
            std::snprintf(message, sizeof message, "Unable to load %s", SANTA_IMAGE_FILES[i]);
            writeLog(message, 36);
        }
    }
}

void _Santa::handleKey(const ALLEGRO_EVENT& event)
{
    if (feeding) return;
    const int key = event.keyboard.keycode;
    if (event.type == ALLEGRO_EVENT_KEY_DOWN) {
        const bool free = animMode != SANTA_HOLDING_FISH;
        switch (key) {
        case ALLEGRO_KEY_RIGHT:
            if (free) {
                keyRight = true;
                keyLeft = false;
                animMode = SANTA_RUNNING;
                facingLeft = 0;
            }
            break;
        case ALLEGRO_KEY_LEFT:
            if (free) {
                keyLeft = true;
                keyRight = false;
                animMode = SANTA_RUNNING;
                facingLeft = 1;
            }
            break;
        case ALLEGRO_KEY_UP:
            if (free) {
                keyUp = true;
                keyDown = false;
                animMode = SANTA_RUNNING;
            }
            break;
        case ALLEGRO_KEY_DOWN:
            if (free) {
                keyDown = true;
                keyUp = false;
                animMode = SANTA_RUNNING;
            }
            break;
        case ALLEGRO_KEY_SPACE:
            keyLeft = keyRight = keyUp = keyDown = false;
            animMode = SANTA_HOLDING_FISH;
            break;
        default: break;
        }
    } else if (event.type == ALLEGRO_EVENT_KEY_UP) {
        switch (key) {
        case ALLEGRO_KEY_RIGHT: keyRight = false; break;
        case ALLEGRO_KEY_LEFT: keyLeft = false; break;
        case ALLEGRO_KEY_UP: keyUp = false; break;
        case ALLEGRO_KEY_DOWN: keyDown = false; break;
        case ALLEGRO_KEY_SPACE: animMode = SANTA_IDLE; break;
        default: break;
        }
    } else {
        return;
    }
    if (!keyLeft && !keyRight && !keyUp && !keyDown && animMode != SANTA_HOLDING_FISH)
        animMode = SANTA_IDLE;
}

void _Santa::releaseKeys()
{
    keyLeft = keyRight = keyUp = keyDown = false;
    if (animMode != SANTA_HOLDING_FISH) animMode = SANTA_IDLE;
}

void _Santa::update(_Map* map, int snowflakeCount, bool movementEnabled)
{
    if (movementEnabled) {
        if (++idleTick > 8) {
            idleTick = 0;
            idleFrame = (idleFrame + 1) % 5;
        }
        if (++runTick > 4) {
            runTick = 0;
            runFrame = (runFrame + 1) % 4;
        }

        // The speed factor is the one the previous tick's probe found.
        accelerate(vx, keyRight, keyLeft, maxSpeed, accel, speedFactor);
        accelerate(vy, keyDown, keyUp, maxSpeed, accel, speedFactor);

        // Top-left of the foot box, before this tick's movement.
        const int cx = static_cast<int>(map->scrollX + x + 18);
        const int cy = static_cast<int>(map->scrollY + y + 53);
        const PixelPicture& collision = map->collisionPixels;

        if (isColor(collision, cx + 14, cy + 3, SEA)) inSea = true;
        speedFactor = isColor(collision, cx + 14, cy + 3, ICE) ? 0.2 : 1.0;

        for (int col = cx; col <= cx + 28 && vy != 0; ++col) {
            const int row = vy < 0 ? static_cast<int>(cy + vy) : static_cast<int>(cy + 4 + vy);
            if (isColor(collision, col, row, WALL)) vy = 0;
        }
        for (int row = cy + 1; row <= cy + 3 && vx != 0; ++row) {
            const int col = vx < 0 ? cx - 4 : cx + 31;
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
    map->scrollDeltaX = 0;
    map->scrollDeltaY = 0;

    // Horizontal: Santa walks freely at the level's ends; elsewhere the camera follows him.
    const float nx = x + vx;
    if (map->scrollX == 0) {
        if (nx > -80 && nx < 660) {
            x = nx;
        } else if (nx <= -80) {
            x = -80;
            vx = 0;
        } else {
            map->scrollX += vx;
            map->scrollDeltaX = vx;
        }
    } else if (map->scrollX == map->maxScrollX) {
        if (nx > 600 && nx < 1280) {
            x = nx;
        } else if (nx <= 600) {
            map->scrollX += vx;
            map->scrollDeltaX = vx;
        } else {
            x = 1280;
            vx = 0;
        }
    } else {
        x = std::min(std::max(nx, 600.0f), 660.0f);
        if (x <= 600 || x >= 660) {
            const float s = map->scrollX + vx;
            if (s > 0 && s < map->maxScrollX) {
                map->scrollX = s;
                map->scrollDeltaX = vx;
            } else if (s <= 0) {
                map->scrollX = 0;
            } else {
                map->scrollX = map->maxScrollX;
            }
        }
    }

    const float ny = y + vy;
    if (map->scrollY == 0) {
        if (ny > 5 && ny < 340) {
            y = ny;
        } else if (ny <= 5) {
            y = 5;
            vy = 0;
        } else {
            map->scrollY += vy;
            map->scrollDeltaY = vy;
        }
    } else if (map->scrollY == map->maxScrollY) {
        if (ny > 320 && ny < 720) {
            y = ny;
        } else if (ny <= 320) {
            map->scrollY += vy;
            map->scrollDeltaY = vy;
        } else {
            y = 720;
            vy = 0;
        }
    } else {
        y = std::min(std::max(ny, 320.0f), 340.0f);
        if (y <= 320 || y >= 340) {
            const float s = map->scrollY + vy;
            if (s > 0 && s < map->maxScrollY) {
                map->scrollY = s;
                map->scrollDeltaY = vy;
            } else if (s <= 0) {
                map->scrollY = 0;
            } else {
                map->scrollY = map->maxScrollY;
            }
        }
    }
}

void _Santa::makeFootsteps(_Map* map)
{
    const float worldX = map->scrollX + x;
    const float worldY = map->scrollY + y;
    const int col = static_cast<int>(worldX + 18);
    const int row = static_cast<int>(worldY + 56);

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
    if (isColor(ground, col, row, SNOW) && isColor(ground, col + 10, row, SNOW))
        footsteps.push_back(new _Footstep(worldX + 18, worldY + 56, alpha));
    if (isColor(ground, col + 18, row, SNOW))
        footsteps.push_back(new _Footstep(worldX + 36, worldY + 56, alpha));

    // Sliding with no key held leaves prints closer together than walking.
    footstepDelay = (keyLeft || keyRight || keyUp || keyDown) ? 6 : 4;
}

void _Santa::fadeFootsteps(int snowflakeCount)
{
    double step = 0.01;
    if (snowflakeCount <= 999) step = std::max(snowflakeCount / 1000.0 * 0.01, 0.001);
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
        if (code == 5) radar = 0.3;
        else if (code == 6) radar = 0.6;
        else if (code == 10) radar = 1;
    } else if (dolphinIndex == 1) {
        if (code == 7) radar = 0.3;
        else if (code == 8) radar = 0.6;
        else if (code == 11) radar = 1;
    }
}

int _Santa::cellCode(_Map* map) const
{
    const int col = static_cast<int>((map->scrollX + x + 32) * 0.03125);
    const int row = static_cast<int>((map->scrollY + y + 59) * 0.03125);
    return map->cellCode(row, col);
}

void _Santa::draw()
{
    if (freezeLevel != 0) {
        // Sinks into the water while the frozen overlay gains opacity twice as fast.
        const float h = (1 - freezeLevel) * 58;
        if (images[0])
            al_draw_bitmap_region(images[0], 0, 0, 66, h, x, y + 58 - h, facingLeft);
        if (images[12])
            al_draw_tinted_bitmap_region(images[12], al_map_rgba_f(1, 1, 1, 2 * freezeLevel), 0,
                                         0, 66, h, x, y + 58 - h, facingLeft);
    } else {
        ALLEGRO_BITMAP* image = nullptr;
        float drawX = x;
        int flags = facingLeft;
        if (animMode == SANTA_IDLE) {
            image = images[idleFrame];
        } else if (animMode == SANTA_RUNNING) {
            image = images[5 + runFrame];
        } else if (animMode == SANTA_HOLDING_FISH) {
            image = images[13];
            drawX = facingLeft ? x - 13 : x + 11;
            flags = facingLeft ? ALLEGRO_FLIP_HORIZONTAL : 0;
        }
        if (image) al_draw_bitmap(image, drawX, y, flags);
    }
    if (feeding && images[14] && images[15]) {
        // The dolphin rises out of the water line at y + 68; its reflection grows below it.
        const float h = static_cast<float>(28 * feedProgress);
        const float dolphinX = dolphinIndex == 0 ? x - 80 : x + 95;
        const int flags = dolphinIndex == 0 ? 0 : ALLEGRO_FLIP_HORIZONTAL;
        al_draw_bitmap_region(images[14], 0, 0, 59, h, dolphinX, y + 68 - h, flags);
        al_draw_bitmap_region(images[15], 0, 28 - h, 59, h, dolphinX, y + 68, flags);
    }
}

void _Santa::drawFootsteps(_Map* map)
{
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
    if (!images[9]) return;
    al_hold_bitmap_drawing(true);
    for (_Footstep* footstep : footsteps)
        al_draw_tinted_bitmap(images[9], al_map_rgba_f(1, 1, 1, footstep->alpha),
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
        const bool nearX = (dx > 0 && dx < 100) || (dx <= 0 && -dx < 110);
        const bool nearY = (dy > 0 && dy < 60) || (dy <= 0 && -dy < 80);
        if (nearX && nearY) {
            penguinSystem->alarmX = penguin->x + 20;
            penguinSystem->alarmY = penguin->y + 24;
            penguin->patrolPhase = 10;
            penguin->animState = 2;
            penguinSystem->alarmKind = 1;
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
    const bool atFirst = code == 10 && dolphinIndex == 0 && facingLeft == 1;
    const bool atSecond = code == 11 && dolphinIndex == 1 && facingLeft == 0;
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
