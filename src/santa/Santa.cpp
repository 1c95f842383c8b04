/*
 * Creates, loads, frees and resets Santa. The constructor formats both counters and loads only the
 * two HUD icons; loadGraphics later fills every other image slot, reporting each missing picture
 * with its own code; the destructor frees every loaded slot and the footprints. respawn puts him
 * back at his start with speed, footprints, sea, freezing and feeding cleared.
 */
#include "santa/Santa.h"

#include <allegro5/allegro_primitives.h>

#include <cstdio>

#include "core/Log.h"

// The order must follow SantaImage: each entry's index is the slot it loads.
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

_Santa::_Santa()
{
    // The member initialisers set the values; these calls only build the HUD texts from them.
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
    // Slots loadGraphics never filled are null from the initialiser and are skipped; each is
    // nulled after freeing so none is freed twice.
    for (ALLEGRO_BITMAP*& image : images) {
        if (image) al_destroy_bitmap(image);
        image = nullptr;
    }
    clearFootsteps();
    writeLog("Santa cleaned successfully", 0);
}

void _Santa::loadGraphics()
{
    // His shadow is drawn as a shape; starting the add-on again is harmless.
    al_init_primitives_addon();
    // idleEnd is 0 + 5 = 5 and runEnd is 5 + 4 = 9: slots 0 to 4 and 5 to 8.
    const int idleEnd = SANTA_IMG_IDLE + SANTA_IDLE_FRAMES;
    const int runEnd = SANTA_IMG_RUN + SANTA_RUN_FRAMES;
    for (int i = SANTA_IMG_IDLE; i < idleEnd; ++i) images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
    // Every frame is tried before any is reported, and each missing frame writes the same shared
    // message.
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
        // Slots 12 to 17: frozen, holding fish, the two dolphin pictures and the two radar
        // pictures.
        images[i] = al_load_bitmap(SANTA_IMAGE_FILES[i]);
        if (!images[i]) {
            // The longest message, "Unable to load " plus a 26-character path, fits well within 64
            // characters; snprintf would cut anything longer.
            char message[64];
            std::snprintf(message, sizeof message, "Unable to load %s", SANTA_IMAGE_FILES[i]);
            writeLog(message, FATAL_SANTA_PICTURES);
        }
    }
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
    // Zeroes both speeds so he does not coast on from where he fell.
    stop();
    clearFootsteps();
    // A fall into the sea in the same tick as an alarm would otherwise freeze Santa on the
    // first tick back on dry land.
    inSea = false;
    // A new life starts fully thawed.
    freezeLevel = 0;
    // Drops any dolphin wait, feeding or finished feeding belonging to the life that ended.
    forgetFeeding();
}
