/*
 * Owns the penguin sprites and the penguins: it spawns them from the map's cell codes, ticks them
 * and records the last alarm. The constructor loads every picture before logging any failure. The
 * destructor frees what loaded and deletes the penguins, which the vector owns. raiseAlarm freezes
 * a penguin and stores the alarm point, and reset puts every penguin back at its spawn.
 */
#include "penguins/PenguinSystem.h"

#include "core/Log.h"
#include "penguins/Patrols.h"
#include "world/Map.h"

const char* const PENGUIN_IDLE_FILES[PENGUIN_IDLE_FRAMES] = {
    "gfx/penguin/penguin_idle_01.png", "gfx/penguin/penguin_idle_02.png",
    "gfx/penguin/penguin_idle_03.png"};
const char* const PENGUIN_RUN_FILES[PENGUIN_RUN_FRAMES] = {
    "gfx/penguin/penguin_running_01.png", "gfx/penguin/penguin_running_02.png",
    "gfx/penguin/penguin_running_03.png", "gfx/penguin/penguin_running_04.png"};
const char* const PENGUIN_ALARM_MARK_FILE = "gfx/penguin/alarm_mark.png";

namespace {

// The messages name the sprites without their folder, as players have always seen them.
const char* const IDLE_MESSAGES[PENGUIN_IDLE_FRAMES] = {
    "Unable to load gfx/penguin_idle_01.png", "Unable to load gfx/penguin_idle_02.png",
    "Unable to load gfx/penguin_idle_03.png"};
const char* const RUNNING_MESSAGES[PENGUIN_RUN_FRAMES] = {
    "Unable to load gfx/penguin_running_01.png", "Unable to load gfx/penguin_running_02.png",
    "Unable to load gfx/penguin_running_03.png", "Unable to load gfx/penguin_running_04.png"};

}  // namespace

_PenguinSystem::_PenguinSystem()
{
    for (int i = 0; i < PENGUIN_IDLE_FRAMES; ++i) idleSprites[i] = al_load_bitmap(PENGUIN_IDLE_FILES[i]);
    for (int i = 0; i < PENGUIN_RUN_FRAMES; ++i)
        runningSprites[i] = al_load_bitmap(PENGUIN_RUN_FILES[i]);
    alarmMark = al_load_bitmap(PENGUIN_ALARM_MARK_FILE);
    // Each missing picture is logged on its own, with its own message, under the same code.
    for (int i = 0; i < PENGUIN_IDLE_FRAMES; ++i)
        if (!idleSprites[i]) writeLog(IDLE_MESSAGES[i], FATAL_PENGUIN_SPRITES);
    for (int i = 0; i < PENGUIN_RUN_FRAMES; ++i)
        if (!runningSprites[i]) writeLog(RUNNING_MESSAGES[i], FATAL_PENGUIN_SPRITES);
    // One of the penguin pictures like the others, under the same code.
    if (!alarmMark) writeLog("Unable to load gfx/penguin/alarm_mark.png", FATAL_PENGUIN_SPRITES);
}

_PenguinSystem::~_PenguinSystem()
{
    // A null entry is a picture that failed to load, and it is skipped.
    for (ALLEGRO_BITMAP* sprite : idleSprites)
        if (sprite) al_destroy_bitmap(sprite);
    for (ALLEGRO_BITMAP* sprite : runningSprites)
        if (sprite) al_destroy_bitmap(sprite);
    if (alarmMark) al_destroy_bitmap(alarmMark);
    for (_Penguin* penguin : penguins) delete penguin;
    writeLog("PenguinSystem deleted succussfully", 0);
    penguins.clear();
}

void _PenguinSystem::createPenguins(_Map* map)
{
    // Scanning rows, then columns, fixes the order of penguins, and that order decides drawing and
    // which penguin the sight checks test first.
    for (int r = 0; r < map->rows; ++r)
        for (int c = 0; c < map->columns; ++c) {
            const int code = map->cellCode(r, c);
            if (code < CELL_PENGUIN_FIRST || code > CELL_PENGUIN_LAST) continue;
            // The code's offset picks both the patrol row and the light slot. For code
            // CELL_PENGUIN_FIRST + 2 at row 5, column 3, the penguin starts at tile (3, 5), ends
            // at tile (11, 5) and waits 200 ticks.
            const int index = code - CELL_PENGUIN_FIRST;
            const Patrol& patrol = PENGUIN_PATROLS[index];
            const float tile = TILE_SIZE;
            penguins.push_back(new _Penguin(tile * c, tile * r, tile * (c + patrol.columns),
                                            tile * (r + patrol.rows), patrol.waitTime, index));
        }
}

void _PenguinSystem::update()
{
    for (_Penguin* penguin : penguins) penguin->update();
}

void _PenguinSystem::raiseAlarm(_Penguin* penguin, int kind)
{
    // The alarm point is in world pixels: a penguin at (200, 96) gives (220, 120).
    alarmX = penguin->x + PENGUIN_ALARM_X;
    alarmY = penguin->y + PENGUIN_ALARM_Y;
    penguin->patrolPhase = PATROL_ALARMED;
    // Phase PATROL_ALARMED stops its walk, while the moving state keeps its running frames
    // animating.
    penguin->animState = PENGUIN_MOVING;
    alarmKind = kind;
    alarmPenguin = penguin;
}

void _PenguinSystem::reset()
{
    // Clearing alarmPenguin hides the alarm mark; alarmX, alarmY and alarmKind keep their values.
    alarmPenguin = nullptr;
    for (_Penguin* penguin : penguins) {
        penguin->animState = PENGUIN_STANDING;
        penguin->x = penguin->startX;
        penguin->y = penguin->startY;
        penguin->patrolPhase = PATROL_AT_START;
        // With waitTicks at 0, each penguin rests its full waitTime again before it leaves; its
        // animation counters and facing are not reset.
        penguin->waitTicks = 0;
    }
}
