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
// Santa's geometry, every point from his sprite's top-left corner (his x, y).
// The middle of his feet: the cell under it is his cell.
constexpr float SANTA_FEET_X = 32;
constexpr float SANTA_FEET_Y = 59;
// His sprite, and the height he sinks through when he freezes.
constexpr int SANTA_SPRITE_W = 66;
constexpr int SANTA_SPRITE_H = 58;
// His light: the middle of his sprite's width, at his soles.
constexpr float SANTA_LIGHT_X = 28;
constexpr float SANTA_LIGHT_Y = 58;
// The foot box the movement rules test against the collision picture: its top-left corner,
// its width and its height (rows FOOT_BOX_Y to FOOT_BOX_Y + FOOT_BOX_H).
constexpr int SANTA_FOOT_BOX_X = 18;
constexpr int SANTA_FOOT_BOX_Y = 53;
constexpr int SANTA_FOOT_BOX_W = 28;
constexpr int SANTA_FOOT_BOX_H = 4;
// The one pixel, from the foot box's corner, that tells sea and ice under him.
constexpr int SANTA_GROUND_PROBE_X = 14;
constexpr int SANTA_GROUND_PROBE_Y = 3;
// A small shadow centred under that pixel shows the player where the sea and the ice are tested:
// its half-width and half-height, how far below the probe its centre lies (so that it shows
// under the boots), and how dark it is.
constexpr float SANTA_SHADOW_RX = 11;
constexpr float SANTA_SHADOW_RY = 3;
constexpr float SANTA_SHADOW_BELOW_PROBE = 2;
constexpr float SANTA_SHADOW_OPACITY = 0.5f;
// The side probes: a column this far left of the box, or this far right of its corner, tested
// on the box's rows 1 to 3. They look a fixed distance past the box whatever his speed, so they
// find a wall only by landing inside its line. Map.cpp paints each wall flag as a WALL_STRIP
// (4 px) line, and the level flags both sides of every wall edge Santa can reach, so each line
// is 8 px thick (tools/level/guards.py says why): keep both probes within WALL_STRIP of the box.
// The top and bottom probes look ahead by his speed, from the box's top row and its bottom.
constexpr int SANTA_WALL_PROBE_LEFT = 4;
constexpr int SANTA_WALL_PROBE_RIGHT = 31;
// Footprints: the left print at FOOTPRINT_LEFT_X, the right one at FOOTPRINT_RIGHT_X, both at
// FOOTPRINT_Y (world points of each print's top-left corner). The left print needs snow under
// both its ends, SNOW_PROBE_W apart; the right one under its left end.
constexpr int SANTA_FOOTPRINT_LEFT_X = 18;
constexpr int SANTA_FOOTPRINT_RIGHT_X = 36;
constexpr int SANTA_FOOTPRINT_Y = 56;
constexpr int SANTA_FOOTPRINT_SNOW_PROBE_W = 10;
// The dolphin being fed rises left of him for the first dolphin, right for the second, out of
// the water line at WATER_LINE_Y.
constexpr float SANTA_DOLPHIN_LEFT_X = -80;
constexpr float SANTA_DOLPHIN_RIGHT_X = 95;
constexpr float SANTA_DOLPHIN_WATER_LINE_Y = 68;
// speedFactor: how much of his push and of the friction he gets, on ordinary ground and on ice.
constexpr double SANTA_GROUND_SPEED_FACTOR = 1.0;
constexpr double SANTA_ICE_SPEED_FACTOR = 0.2;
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
// A frame shows until its tick counter passes this: an idle frame 9 ticks, a running one 5.
constexpr int SANTA_IDLE_FRAME_TICKS = 8;
constexpr int SANTA_RUN_FRAME_TICKS = 4;
constexpr int SANTA_IMAGE_COUNT = 18;
// The picture file of each image slot, read from the working directory.
extern const char* const SANTA_IMAGE_FILES[SANTA_IMAGE_COUNT];

// The player: position on screen, movement, footprints, fish and lives, dolphins and radar.
// Its work is defined in one file per job: Santa.cpp (making, loading, a new life),
// SantaKeys.cpp, SantaMovement.cpp (the tick and its probes), SantaCamera.cpp,
// SantaFootprints.cpp, SantaSeen.cpp, SantaDolphins.cpp (feeding and the radar),
// SantaCounters.cpp and SantaDraw.cpp.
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
    double speedFactor = SANTA_GROUND_SPEED_FACTOR;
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
    void drawShadow();
    void drawFootsteps(_Map* map);
    // The first penguin that sees him (penguins/Sight.h says what a penguin sees) raises its alarm.
    bool checkSeenByPenguin(_Map* map, _PenguinSystem* penguinSystem);
    void checkDolphin(_Map* map);
    void updateFeeding();
    void addFish();
    void loseFish();
    void loseLife();
    void setLives(int n);
    void setFish(int n);
    void clearFootsteps();
    // A feeding counted or under way belongs to the life that found the dolphin: carried over,
    // it would finish at the start point, or be credited to the next dolphin sought.
    void forgetFeeding();
    // Standing still: no speed left to coast on.
    void stop();
    // Santa as a new life finds him: at his start, standing, no footprints behind him, out of
    // the sea and thawed, no feeding under way. (The camera is the map's.)
    void respawn();

    // Steps of update, in the order it runs them.
    void moveAndScroll(_Map* map);
    void makeFootsteps(_Map* map);
    void fadeFootsteps(int snowflakeCount);
    void updateRadar(_Map* map);
    // Code of the cell under the middle of Santa's feet (0 outside the level).
    int cellCode(_Map* map) const;
};
