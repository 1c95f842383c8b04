#include "penguins/PenguinSystem.h"

#include "core/Log.h"
#include "santa/Santa.h"
#include "world/Map.h"

namespace {
const char* const kIdleFiles[3] = {
    "gfx/penguin/penguin_idle_01.png", "gfx/penguin/penguin_idle_02.png",
    "gfx/penguin/penguin_idle_03.png"};
const char* const kRunningFiles[4] = {
    "gfx/penguin/penguin_running_01.png", "gfx/penguin/penguin_running_02.png",
    "gfx/penguin/penguin_running_03.png", "gfx/penguin/penguin_running_04.png"};
// The messages name the sprites without their folder, as players have always seen them.
const char* const kIdleMessages[3] = {
    "Unable to load gfx/penguin_idle_01.png", "Unable to load gfx/penguin_idle_02.png",
    "Unable to load gfx/penguin_idle_03.png"};
const char* const kRunningMessages[4] = {
    "Unable to load gfx/penguin_running_01.png", "Unable to load gfx/penguin_running_02.png",
    "Unable to load gfx/penguin_running_03.png", "Unable to load gfx/penguin_running_04.png"};
const char* const kAlarmMarkFile = "gfx/penguin/alarm_mark.png";

// The penguin's head is centred on its sprite's middle column, its top at row 5; the mark
// floats this far above it.
constexpr float PENGUIN_HEAD_CENTRE_X = PENGUIN_CENTRE_X;
constexpr float PENGUIN_HEAD_TOP = 5;
constexpr float ALARM_MARK_GAP = 4;
}  // namespace

_PenguinSystem::_PenguinSystem()
{
    for (int i = 0; i < 3; ++i) idleSprites[i] = al_load_bitmap(kIdleFiles[i]);
    for (int i = 0; i < 4; ++i) runningSprites[i] = al_load_bitmap(kRunningFiles[i]);
    alarmMark = al_load_bitmap(kAlarmMarkFile);
    for (int i = 0; i < 3; ++i)
        if (!idleSprites[i]) writeLog(kIdleMessages[i], FATAL_PENGUIN_SPRITES);
    for (int i = 0; i < 4; ++i)
        if (!runningSprites[i]) writeLog(kRunningMessages[i], FATAL_PENGUIN_SPRITES);
    // One of the penguin pictures like the others, under the same code.
    if (!alarmMark) writeLog("Unable to load gfx/penguin/alarm_mark.png", FATAL_PENGUIN_SPRITES);
}

_PenguinSystem::~_PenguinSystem()
{
    for (ALLEGRO_BITMAP* sprite : idleSprites)
        if (sprite) al_destroy_bitmap(sprite);
    for (ALLEGRO_BITMAP* sprite : runningSprites)
        if (sprite) al_destroy_bitmap(sprite);
    if (alarmMark) al_destroy_bitmap(alarmMark);
    for (_Penguin* penguin : penguins) delete penguin;
    writeLog("PenguinSystem deleted succussfully", 0);
    penguins.clear();
}

namespace {

// Patrol of each spawn code CELL_PENGUIN_FIRST to CELL_PENGUIN_LAST: end offset in cells from
// the spawn cell, and the time in ticks the penguin stands at each end.
struct Patrol {
    int columns;
    int rows;
    int waitTime;
};
const Patrol kPatrols[CELL_PENGUIN_LAST - CELL_PENGUIN_FIRST + 1] = {
    {11, 0, 100}, {14, 0, 100}, {8, 0, 200}, {10, 0, 50}, {0, 7, 120}, {0, 7, 70}};

}  // namespace

void _PenguinSystem::createPenguins(_Map* map)
{
    for (int r = 0; r < map->rows; ++r)
        for (int c = 0; c < map->columns; ++c) {
            const int code = map->cellCode(r, c);
            if (code < CELL_PENGUIN_FIRST || code > CELL_PENGUIN_LAST) continue;
            const int index = code - CELL_PENGUIN_FIRST;
            const Patrol& patrol = kPatrols[index];
            const float tile = TILE_SIZE;
            penguins.push_back(new _Penguin(tile * c, tile * r, tile * (c + patrol.columns),
                                            tile * (r + patrol.rows), patrol.waitTime, index));
        }
}

void _PenguinSystem::update()
{
    for (_Penguin* penguin : penguins) penguin->update();
}

void _PenguinSystem::draw(_Map* map)
{
    for (_Penguin* penguin : penguins) {
        ALLEGRO_BITMAP* sprite = nullptr;
        if (penguin->animState == PENGUIN_STANDING) sprite = idleSprites[penguin->idleFrame];
        if (penguin->animState == PENGUIN_MOVING) sprite = runningSprites[penguin->runFrame];
        if (sprite)
            al_draw_bitmap(sprite, penguin->x - map->scrollX, penguin->y - map->scrollY,
                           penguin->flipFlags);
        // Drawn before the next penguin, so a penguin further down the list covers it.
        map->drawOverlayAroundPenguin(penguin);
    }
}

bool _PenguinSystem::checkFootsteps(_Santa* santa)
{
    if (santa->footsteps.empty()) return false;
    for (_Penguin* penguin : penguins)
        for (const _Footstep* footstep : santa->footsteps) {
            const float dx = footstep->x - penguin->x;
            const float dy = footstep->y - penguin->y;
            if (dx > -60 && dx < 50 && dy > -60 && dy < 50) {
                raiseAlarm(penguin, ALARM_FOOTPRINTS_SEEN);
                return true;
            }
        }
    return false;
}

void _PenguinSystem::raiseAlarm(_Penguin* penguin, int kind)
{
    alarmX = penguin->x + PENGUIN_ALARM_X;
    alarmY = penguin->y + PENGUIN_ALARM_Y;
    penguin->patrolPhase = PATROL_ALARMED;
    penguin->animState = PENGUIN_MOVING;
    alarmKind = kind;
    alarmPenguin = penguin;
}

bool _PenguinSystem::alarmMarkAt(const _Map* map, MarkPlace* place) const
{
    if (!alarmPenguin || !alarmMark) return false;
    place->width = static_cast<float>(al_get_bitmap_width(alarmMark) * ALARM_MARK_SCALE);
    place->height = static_cast<float>(al_get_bitmap_height(alarmMark) * ALARM_MARK_SCALE);
    place->x = alarmPenguin->x - map->scrollX + PENGUIN_HEAD_CENTRE_X - place->width / 2;
    place->y = alarmPenguin->y - map->scrollY + PENGUIN_HEAD_TOP - ALARM_MARK_GAP - place->height;
    return true;
}

void _PenguinSystem::reset()
{
    alarmPenguin = nullptr;
    for (_Penguin* penguin : penguins) {
        penguin->animState = PENGUIN_STANDING;
        penguin->x = penguin->startX;
        penguin->y = penguin->startY;
        penguin->patrolPhase = PATROL_AT_START;
        penguin->waitTicks = 0;
    }
}
