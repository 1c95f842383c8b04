#pragma once

// A penguin's points, from its 40 x 48 sprite's top-left corner (its x, y). All three lie on
// the sprite's middle column; each is where one rule looks at the penguin.
constexpr float PENGUIN_CENTRE_X = 20;
// The alarm point: the camera pans until this point is in the window's middle.
constexpr float PENGUIN_ALARM_X = PENGUIN_CENTRE_X;
constexpr float PENGUIN_ALARM_Y = 24;
// Its feet: the overlay pieces of the cells around this point are drawn over it.
constexpr float PENGUIN_FEET_X = PENGUIN_CENTRE_X;
constexpr float PENGUIN_FEET_Y = 42;
// Its light, just under its feet (tools/level/guards.py uses the same point).
constexpr float PENGUIN_LIGHT_X = PENGUIN_CENTRE_X;
constexpr float PENGUIN_LIGHT_Y = 45;

// Its frames: PENGUIN_IDLE_FRAMES drawn while it stands, PENGUIN_RUN_FRAMES while it moves
// (PenguinSystem.cpp names their files). A frame shows until its tick counter passes
// *_FRAME_TICKS: an idle frame 33 ticks, a running one 5. Both count on every tick.
constexpr int PENGUIN_IDLE_FRAMES = 3;
constexpr int PENGUIN_RUN_FRAMES = 4;
// Their pictures, and the alarm's mark drawn over a penguin that raised it.
extern const char* const PENGUIN_IDLE_FILES[PENGUIN_IDLE_FRAMES];
extern const char* const PENGUIN_RUN_FILES[PENGUIN_RUN_FRAMES];
extern const char* const PENGUIN_ALARM_MARK_FILE;
constexpr int PENGUIN_IDLE_FRAME_TICKS = 32;
constexpr int PENGUIN_RUN_FRAME_TICKS = 4;

// What a penguin's animState says: which frames draw it.
enum PenguinAnim { PENGUIN_STANDING = 1, PENGUIN_MOVING = 2 };

// Where a penguin is in its patrol; an alarmed penguin stays put until the penguins are reset.
enum PatrolPhase {
    PATROL_AT_START = 0,
    PATROL_TO_END = 1,
    PATROL_AT_END = 2,
    PATROL_TO_START = 3,
    PATROL_ALARMED = 10,
};

// One guard: walks a straight patrol between its spawn cell and an end point, resting at each end.
class _Penguin {
public:
    float x, y;
    float startX, startY;
    float endX, endY;
    float speed = 2.0f;
    int idleTicks = 0;
    int idleFrame = 0;
    int runTicks = 0;
    int runFrame = 0;
    int animState = PENGUIN_STANDING;
    int flipFlags = 0;
    int waitTicks = 0;
    int waitTime;
    int patrolPhase = PATROL_AT_START;
    // The uniform names of its light slot (core/LightSlots.h).
    char lightXName[32];
    char lightYName[32];
    char lightPowerName[32];
    char lightDiffuseName[32];
    char lightAliveName[32];

    _Penguin(float x, float y, float endX, float endY, int waitTime, int index);
    virtual ~_Penguin() = default;

    void update();
    // One step of the patrol towards a target point.
    void stepTo(float targetX, float targetY);
    // A step of the leg to a patrol end; on arrival the penguin stands in arrivedPhase.
    void walkLeg(float targetX, float targetY, int arrivedPhase);
};
