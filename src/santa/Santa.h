#pragma once

#include <vector>

#include <allegro5/allegro.h>

#include "santa/Footstep.h"

class _Map;
class _PenguinSystem;

enum SantaAnim { SANTA_IDLE = 1, SANTA_RUNNING = 2, SANTA_HOLDING_FISH = 3 };

// Where Santa stands at the start of a game and of every life, on screen with the camera at
// the level's top-left corner.
constexpr float SANTA_START_X = 500;
constexpr float SANTA_START_Y = 180;
// The middle of his feet, from his sprite's top-left corner: the cell under it is his cell.
constexpr float SANTA_FEET_X = 32;
constexpr float SANTA_FEET_Y = 59;
// What each game starts with.
constexpr int SANTA_START_LIVES = 3;
constexpr int SANTA_START_FISH = 3;

// The slots of images[]: SANTA_IMAGE_FILES names each one's picture.
enum SantaImage {
    SANTA_IMG_IDLE = 0,  // SANTA_IDLE_FRAMES frames from here
    SANTA_IMG_RUN = 5,   // SANTA_RUN_FRAMES frames from here
    SANTA_IMG_FOOTPRINT = 9,
    SANTA_IMG_ICON_SANTA = 10,
    SANTA_IMG_ICON_FISH = 11,
    SANTA_IMG_FROZEN = 12,
    SANTA_IMG_HOLDING_FISH = 13,
    SANTA_IMG_DOLPHIN = 14,
    SANTA_IMG_DOLPHIN_REFLECTION = 15,
    SANTA_IMG_RADAR_BACKGROUND = 16,
    SANTA_IMG_RADAR_BAR = 17,
};
constexpr int SANTA_IDLE_FRAMES = 5;
constexpr int SANTA_RUN_FRAMES = 4;
constexpr int SANTA_IMAGE_COUNT = 18;
// The picture file of each image slot, read from the working directory.
extern const char* const SANTA_IMAGE_FILES[SANTA_IMAGE_COUNT];

// The player: position on screen, movement, footprints, fish and lives, dolphins and radar.
class _Santa {
public:
    float x = SANTA_START_X;
    float y = SANTA_START_Y;
    float vx = 0;
    float vy = 0;
    float maxSpeed = 4.0f;
    float accel = 0.1f;
    int idleTick = 0;
    int idleFrame = 0;
    int runTick = 0;
    int runFrame = 0;
    int animMode = SANTA_IDLE;
    int facingLeft = 0;
    bool keyLeft = false;
    bool keyRight = false;
    bool keyUp = false;
    bool keyDown = false;
    int footstepDelay = 0;
    int lives = SANTA_START_LIVES;
    int fish = SANTA_START_FISH;
    char livesText[8] = {};
    char fishText[8] = {};
    bool inSea = false;
    float freezeLevel = 0;
    int dolphinTicks = 0;
    int dolphinIndex = 0;
    bool feeding = false;
    int feedTick = 0;
    double feedProgress = 0;
    bool feedDone = false;
    double radar = 0;
    double speedFactor = 1.0;
    ALLEGRO_BITMAP* images[SANTA_IMAGE_COUNT] = {};
    std::vector<_Footstep*> footsteps;

    _Santa();
    virtual ~_Santa();

    void loadGraphics();
    void handleKey(const ALLEGRO_EVENT& event);
    // Forgets every held key, Space too (the window lost focus, so their releases never come).
    void releaseKeys();
    void update(_Map* map, int snowflakeCount, bool movementEnabled);
    void draw();
    void drawFootsteps(_Map* map);
    bool checkSeenByPenguin(_Map* map, _PenguinSystem* penguinSystem);
    void checkDolphin(_Map* map);
    void updateFeeding();
    void addFish();
    void loseFish();
    void loseLife();
    void setLives(int n);
    void setFish(int n);
    void clearFootsteps();

    // Steps of update, in the order it runs them.
    void moveAndScroll(_Map* map);
    void makeFootsteps(_Map* map);
    void fadeFootsteps(int snowflakeCount);
    void updateRadar(_Map* map);
    // Code of the cell under the middle of Santa's feet (0 outside the level).
    int cellCode(_Map* map) const;
};
