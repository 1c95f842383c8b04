/*
 * Brings the game up and down. startUp creates the system, Santa, the map, the penguins, the
 * lights, the snow and the sound in that order, each later one built from earlier ones. It then
 * readies the window and starts the timer with the start screen showing. shutDown deletes the
 * objects, clears their pointers, then uninstalls the pads, the keyboard and the system.
 */
#include "shell/Game.h"

#include <allegro5/allegro.h>

#include "audio/SoundMusic.h"
#include "core/Log.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "input/Controls.h"
#include "penguins/PenguinSystem.h"
#include "platform/Present.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/OptionsScreen.h"
#include "shell/Screen.h"
#include "shell/System.h"
#include "world/Map.h"

void startUp(const CommandLine& options)
{
    gSystem = new _System();
    prepareScreen(options);
    gSystem->init();
    writeLog("Application started", 0);
    for (const std::string& note : gSystem->renderPathNotes) writeLog(note.c_str(), 0);
    reportSettings();
    installPads(gSystem->eventQueue);

    gSanta = new _Santa();
    gSanta->loadGraphics();

    gMap = new _Map();
    gMap->loadMap(1);
    gSystem->targetBackbuffer();  // loading the map leaves no valid target

    gPenguinSystem = new _PenguinSystem();
    // The penguins are made from the loaded map, and the lights from both, so this order is
    // required.
    gPenguinSystem->createPenguins(gMap);

    gShaderSystem = new _ShaderSystem();
    gShaderSystem->init();
    gShaderSystem->setupLevelLights(gMap, gPenguinSystem);

    gSnowflakeSystem = new _SnowflakeSystem();
    // The snow trims its flakes when the display has no multisample buffers.
    gSnowflakeSystem->trimFlakes =
        al_get_display_option(gSystem->display, ALLEGRO_SAMPLE_BUFFERS) == 0;
    gSoundMusic = new _SoundMusic();
    applySoundSetting();
    closeOptionsScreen();

    gWindowDC = presentSurfaceFor(gSystem->display);
    gSystem->redraw = false;
    gSystem->running = true;

    al_set_target_bitmap(al_get_backbuffer(gSystem->display));
    presentMakeCurrent(gSystem->display);
    presentDrawToWindow();
    writeLog("All objects created successfully", 0);

    gShaderSystem->useNoShader();
    gSystem->loadTitle();
    // This line is logged before the timer starts, so it appears before any tick is handled.
    writeLog(LOOP_STARTED_LINE, 0);
    presentSettle();
    al_start_timer(gSystem->timer);
    gameState = STATE_START_SCREEN;
}

void shutDown()
{
    writeLog(LOOP_FINISHED_LINE, 0);
    saveScreenSettings();
    delete gSystem;
    delete gSanta;
    delete gMap;
    delete gSnowflakeSystem;
    delete gShaderSystem;
    delete gPenguinSystem;
    delete gSoundMusic;
    // Pointers are reset so that none of them still points at a deleted object.
    gSystem = nullptr;
    gSanta = nullptr;
    gMap = nullptr;
    gSnowflakeSystem = nullptr;
    gShaderSystem = nullptr;
    gPenguinSystem = nullptr;
    gSoundMusic = nullptr;
    // The input drivers and then the library go last, after every object using them is deleted.
    uninstallPads();
    al_uninstall_keyboard();
    al_uninstall_system();
}
