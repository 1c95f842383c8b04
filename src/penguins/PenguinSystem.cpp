#include "penguins/PenguinSystem.h"

#include "shell/Log.h"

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
}  // namespace

_PenguinSystem::_PenguinSystem()
{
    for (int i = 0; i < 3; ++i) idleSprites[i] = al_load_bitmap(kIdleFiles[i]);
    for (int i = 0; i < 4; ++i) runningSprites[i] = al_load_bitmap(kRunningFiles[i]);
    for (int i = 0; i < 3; ++i)
        if (!idleSprites[i]) writeLog(kIdleMessages[i], 977);
    for (int i = 0; i < 4; ++i)
        if (!runningSprites[i]) writeLog(kRunningMessages[i], 977);
}

_PenguinSystem::~_PenguinSystem()
{
    for (ALLEGRO_BITMAP* sprite : idleSprites)
        if (sprite) al_destroy_bitmap(sprite);
    for (ALLEGRO_BITMAP* sprite : runningSprites)
        if (sprite) al_destroy_bitmap(sprite);
    for (_Penguin* penguin : penguins) delete penguin;
    writeLog("PenguinSystem deleted succussfully", 0);
    penguins.clear();
}
