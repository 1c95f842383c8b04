#include "effects/SnowflakeSystem.h"

#include <algorithm>
#include <cstdlib>

#include "core/Log.h"
#include "core/Window.h"
#include "world/Map.h"

namespace {
constexpr int START_FLAKES = 400;

// The flake's picture: the top-left 16 x 15 pixels of the sprite.
constexpr int FLAKE_PICTURE_WIDTH = 16;
constexpr int FLAKE_PICTURE_HEIGHT = 15;

// New flakes start anywhere across a band wider than the window, from 600 px left of it to
// 600 px right of it, so the drift carries snow in from both sides; and up to 360 px above it.
constexpr int FLAKE_BAND_LEFT = 600;
constexpr int FLAKE_BAND_WIDTH = 2480;
constexpr int FLAKE_START_HEIGHT = 360;
// A new flake's size is 4 to 11; a flake that fell out of the window comes back 4 to 19 in
// size, falling 2 to 3.4 px a tick.
constexpr int FLAKE_MIN_SIZE = 4;
constexpr int NEW_FLAKE_SIZES = 8;
constexpr int RECYCLED_FLAKE_SIZES = 16;
constexpr int RECYCLED_FALL_SPEEDS = 8;
// A flake's sideways drift swings between -1 and 1 px a tick, by this much a tick.
constexpr float DRIFT_STEP = 0.01f;
constexpr float DRIFT_LIMIT = 1;
// The flakes grow by up to this much in the heaviest snow.
constexpr int MAX_SIZE_BONUS = 10;
// The fast timer: the snowfall holds still until it has counted once.
constexpr double SHIFT_SECONDS = 1.0 / 240;
// 15 to 29 seconds of one kind of weather.
constexpr int WEATHER_MIN_SECONDS = 15;
constexpr int WEATHER_SECONDS_SPREAD = 15;

float randomFlakeX() { return static_cast<float>(std::rand() % FLAKE_BAND_WIDTH - FLAKE_BAND_LEFT); }
float randomFlakeYAbove()
{
    return static_cast<float>(std::rand() % FLAKE_START_HEIGHT - FLAKE_START_HEIGHT);
}
float randomNewFlakeSize() { return static_cast<float>(std::rand() % NEW_FLAKE_SIZES + FLAKE_MIN_SIZE); }
double randomWeatherSeconds() { return std::rand() % WEATHER_SECONDS_SPREAD + WEATHER_MIN_SECONDS; }
}  // namespace

_SnowflakeSystem::_SnowflakeSystem()
{
    targetCount = LIGHT_SNOW_FLAKES;
    sprite = al_load_bitmap("gfx/snowflake.png");
    if (!sprite) writeLog("Unable to load gfx/snowflake.png", FATAL_SNOWFLAKE_PICTURE);
    findDrawnPart();

    timerShift = al_create_timer(SHIFT_SECONDS);
    timerChange = al_create_timer(randomWeatherSeconds());
    if (!timerShift) writeLog("Failed to create timerShift", FATAL_SNOW_TIMER);
    if (!timerChange) writeLog("Failed to create timerChange", FATAL_SNOW_TIMER);
    al_start_timer(timerShift);
    al_start_timer(timerChange);

    flakes.reserve(HEAVY_SNOW_FLAKES);
    for (int i = 0; i < START_FLAKES; ++i) {
        const float x = randomFlakeX();
        const float y = static_cast<float>(std::rand() % WINDOW_HEIGHT);
        const float size = randomNewFlakeSize();
        flakes.push_back(new _Snowflake(x, y, size));
    }
}

_SnowflakeSystem::~_SnowflakeSystem()
{
    if (sprite) al_destroy_bitmap(sprite);
    if (timerShift) al_destroy_timer(timerShift);
    if (timerChange) al_destroy_timer(timerChange);
    sprite = nullptr;
    timerShift = nullptr;
    timerChange = nullptr;
    for (_Snowflake* flake : flakes) delete flake;
    flakes.clear();
    writeLog("Snowflake system cleaned successfully", 0);
}

void _SnowflakeSystem::update(_Map* map)
{
    // One flake more or less per tick, however the ticks are spaced: after a slow frame the
    // ticks that waited run back to back, and each is still a tick of weather. So the fast
    // timer is never reset to pace the changes (it would starve such bursts); it only holds
    // the snowfall still until it has started counting.
    bool mayChange = al_get_timer_count(timerShift) > 0;
    size_t i = 0;
    while (i < flakes.size()) {
        _Snowflake* flake = flakes[i];
        if (flake->driftDir == DRIFT_RIGHT) {
            flake->drift += DRIFT_STEP;
            if (flake->drift >= DRIFT_LIMIT) flake->driftDir = DRIFT_LEFT;
        } else {
            flake->drift -= DRIFT_STEP;
            if (flake->drift <= -DRIFT_LIMIT) flake->driftDir = DRIFT_RIGHT;
        }
        flake->y += flake->fallSpeed;
        flake->x += flake->drift;
        flake->y -= map->scrollDeltaY;
        flake->x -= map->scrollDeltaX;

        if (flake->y > WINDOW_HEIGHT) {
            if (mayChange && count() > targetCount) {
                delete flake;
                flakes.erase(flakes.begin() + static_cast<std::ptrdiff_t>(i));
                mayChange = false;
                continue;
            }
            flake->x = randomFlakeX();
            flake->y = randomFlakeYAbove();
            flake->size = static_cast<float>(std::rand() % RECYCLED_FLAKE_SIZES + FLAKE_MIN_SIZE);
            flake->fallSpeed = (std::rand() % RECYCLED_FALL_SPEEDS) * FALL_SPEED_STEP + MIN_FALL_SPEED;
        }
        ++i;
    }

    if (mayChange && count() < targetCount) {
        const float x = randomFlakeX();
        const float y = randomFlakeYAbove();
        const float size = randomNewFlakeSize();
        flakes.push_back(new _Snowflake(x, y, size));
    }

    if (al_get_timer_count(timerChange) > 0) {
        al_set_timer_speed(timerChange, randomWeatherSeconds());
        targetCount =
            targetCount <= HEAVY_SNOW_FLAKES - 1 ? HEAVY_SNOW_FLAKES : LIGHT_SNOW_FLAKES;
        al_set_timer_count(timerChange, 0);
    }

    sizeBonus = static_cast<float>(MAX_SIZE_BONUS * count() / HEAVY_SNOW_FLAKES);
}

void _SnowflakeSystem::holdWeather()
{
    if (weatherHeld) return;
    weatherHeld = true;
    shiftWasRunning = timerShift && al_get_timer_started(timerShift);
    changeWasRunning = timerChange && al_get_timer_started(timerChange);
    if (shiftWasRunning) al_stop_timer(timerShift);
    if (changeWasRunning) al_stop_timer(timerChange);
}

void _SnowflakeSystem::releaseWeather()
{
    if (!weatherHeld) return;
    weatherHeld = false;
    // Resumed, not started: the time left until the next change is kept.
    if (shiftWasRunning) al_resume_timer(timerShift);
    if (changeWasRunning) al_resume_timer(timerChange);
}

void _SnowflakeSystem::findDrawnPart()
{
    const int width = std::min(FLAKE_PICTURE_WIDTH, al_get_bitmap_width(sprite));
    const int height = std::min(FLAKE_PICTURE_HEIGHT, al_get_bitmap_height(sprite));
    int left = width, top = height, right = -1, bottom = -1;
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap_region(sprite, 0, 0, width, height, ALLEGRO_PIXEL_FORMAT_ABGR_8888,
                              ALLEGRO_LOCK_READONLY);
    if (!region) {
        // Unreadable: the whole flake is drawn.
        drawnX = drawnY = 0;
        drawnWidth = FLAKE_PICTURE_WIDTH;
        drawnHeight = FLAKE_PICTURE_HEIGHT;
        return;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(region->data) + y * region->pitch;
        for (int x = 0; x < width; ++x) {
            if (row[4 * x + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    al_unlock_bitmap(sprite);
    if (right < 0) {
        drawnX = drawnY = drawnWidth = drawnHeight = 0;  // nothing to draw
        return;
    }
    drawnX = static_cast<float>(left);
    drawnY = static_cast<float>(top);
    drawnWidth = static_cast<float>(right - left + 1);
    drawnHeight = static_cast<float>(bottom - top + 1);
}

void _SnowflakeSystem::draw()
{
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    if (trimFlakes && drawnWidth <= 0) return;
    al_hold_bitmap_drawing(true);
    for (const _Snowflake* flake : flakes) {
        if (flake->x > 0 && flake->x < WINDOW_WIDTH && flake->y > 0 && flake->y < WINDOW_HEIGHT) {
            const float edge = 2 * flake->size + sizeBonus;
            if (!trimFlakes) {
                al_draw_scaled_bitmap(sprite, 0, 0, FLAKE_PICTURE_WIDTH, FLAKE_PICTURE_HEIGHT,
                                      flake->x, flake->y, edge, edge, 0);
                continue;
            }
            // The flake's w x w square, less the transparent border of its picture.
            const float scaleX = edge / FLAKE_PICTURE_WIDTH;
            const float scaleY = edge / FLAKE_PICTURE_HEIGHT;
            al_draw_scaled_bitmap(sprite, drawnX, drawnY, drawnWidth, drawnHeight,
                                  flake->x + drawnX * scaleX, flake->y + drawnY * scaleY,
                                  drawnWidth * scaleX, drawnHeight * scaleY, 0);
        }
    }
    al_hold_bitmap_drawing(false);
}
