#include "shell/Game.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <vector>

#include "audio/SoundMusic.h"
#include "core/Log.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "input/Actions.h"
#include "input/Controls.h"
#include "penguins/PenguinSystem.h"
#include "platform/Present.h"
#include "platform/StopSignal.h"
#include "santa/Santa.h"
#include "shell/EventPump.h"
#include "shell/GameFlow.h"
#include "shell/Globals.h"
#include "shell/HowToPlay.h"
#include "shell/Hud.h"
#include "shell/OptionsScreen.h"
#include "shell/Screen.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "world/Map.h"

namespace {

// A paused game shows one still frame; it is drawn again now and then, in case the window was
// covered and uncovered meanwhile.
constexpr int PAUSED_REDRAW_TICKS = 30;
bool pausedFrameShown = false;
int pausedTicks = 0;

// Keys pressed and let go while paused reach Santa only when play resumes, so that nothing
// drawn in the still frame changes and what is held then is what the player holds. Each key
// keeps only its last event, in the order they came; a lost focus lets every key go first.
struct PausedKeys {
    bool letGo = false;
    std::vector<ALLEGRO_EVENT> last;

    void record(const ALLEGRO_EVENT& event)
    {
        last.erase(std::remove_if(last.begin(), last.end(),
                                  [&](const ALLEGRO_EVENT& e) {
                                      return e.keyboard.keycode == event.keyboard.keycode;
                                  }),
                   last.end());
        last.push_back(event);
    }
    void lostFocus()
    {
        letGo = true;
        last.clear();
    }
    void handOver()
    {
        if (letGo) gSanta->releaseKeys();
        for (const ALLEGRO_EVENT& event : last) gSanta->handleKey(event);
        forget();
    }
    void forget()
    {
        letGo = false;
        last.clear();
    }
};
PausedKeys pausedKeys;

}  // namespace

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
    gPenguinSystem->createPenguins(gMap);

    gShaderSystem = new _ShaderSystem();
    gShaderSystem->init();
    gShaderSystem->setupLevelLights(gMap, gPenguinSystem);

    gSnowflakeSystem = new _SnowflakeSystem();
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
    writeLog("Starting main game loop...", 0);
    presentSettle();
    al_start_timer(gSystem->timer);
    gameState = STATE_START_SCREEN;
}

void drawFrame(void (*partDone)(const char* part))
{
    auto done = [partDone](const char* part) {
        if (partDone) partDone(part);
    };
    presentDrawNowhere();
    gSystem->targetImgBuffer();
    gMap->drawGround();
    done("ground");
    gShaderSystem->use(SHADER_CLEAR);
    gSanta->drawFootsteps(gMap);
    gShaderSystem->useNoShader();
    done("footprints");
    gSanta->draw();
    gPenguinSystem->draw(gMap);
    gMap->drawOverlayAroundSanta(gSanta);
    done("characters and overlays");

    gSystem->targetWindowPicture();
    gShaderSystem->useForLightPass();
    gSystem->drawImgBuffer();
    gShaderSystem->useNoShader();
    done("light pass");
    gSnowflakeSystem->draw();
    done("snow");
    drawHud();
    if (gSystem->fade > 0) gSystem->drawFade();
    drawAlarmMark();
    drawMessages();
    if (gSystem->paused) {
        if (howToPlayShowing())
            drawHowToPlay();
        else
            drawPaused();
    }
    done("HUD, fade, messages");
    if (gSystem->windowPicture) {
        gSystem->showWindowPicture();
        done("scaled into the window");
    }
}

void composeFrame(void (*partDone)(const char* part))
{
    if (optionsScreenOpen()) {
        presentDrawNowhere();
        gSystem->targetWindowPicture();
        drawOptionsScreen();
        gSystem->showWindowPicture();
    } else {
        drawFrame(partDone);
    }
    presentFrame(gWindowDC);
    if (partDone) partDone("present");
    gSystem->redraw = false;
    if (gSystem->paused) pausedFrameShown = true;
}

namespace {

void togglePause()
{
    if (gSystem->paused) {
        resumeGame();
        pausedKeys.handOver();
        return;
    }
    pauseGame();
    pausedKeys.forget();
    pausedFrameShown = false;
    pausedTicks = 0;
}

void keyToSanta(const ALLEGRO_EVENT& event)
{
    if (gSystem->paused)
        pausedKeys.record(event);
    else
        gSanta->handleKey(event);
}

void handleOneEvent(const ALLEGRO_EVENT& event)
{
    // Opened from the pause screen, the Options screen takes every event but the close button
    // until it closes; the keys wait for play as they do while paused.
    if (optionsScreenOpen() && event.type != ALLEGRO_EVENT_DISPLAY_CLOSE) {
        if (event.type == ALLEGRO_EVENT_KEY_DOWN || event.type == ALLEGRO_EVENT_KEY_UP)
            keyToSanta(event);
        if (event.type == ALLEGRO_EVENT_DISPLAY_SWITCH_OUT) {
            pausedKeys.lostFocus();
            releaseControls();
        }
        if (optionsScreenHandleEvent(event)) pausedFrameShown = false;
        return;
    }
    switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
        keyToSanta(event);
        // The card over the paused game takes the keys until it closes, back to the pause.
        if (howToPlayHandleKey(event)) {
            pausedFrameShown = false;
            break;
        }
        if (gSystem->paused && isActionKey(Action::Help, event)) {
            openHowToPlay();
            pausedFrameShown = false;
            break;
        }
        if (isActionKey(Action::Back, event)) {
            // The keys of a game left behind are not carried into the next.
            pausedKeys.forget();
            leaveForStartScreen();
        }
        if (isActionKey(Action::Pause, event)) togglePause();
        else if (gSystem->paused && isActionKey(Action::Options, event)) openOptionsScreen(true);
        break;
    case ALLEGRO_EVENT_KEY_UP: keyToSanta(event); break;
    case ALLEGRO_EVENT_TIMER:
        if (gSystem->paused) {
            gSystem->redraw = !pausedFrameShown || ++pausedTicks % PAUSED_REDRAW_TICKS == 0;
            break;
        }
        updateGameFlow();
        gSystem->redraw = true;
        break;
    case ALLEGRO_EVENT_DISPLAY_CLOSE: gSystem->running = false; break;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
        // Keys held while the window loses focus never send their release.
        releaseControls();
        if (gSystem->paused) {
            pausedKeys.lostFocus();
            gSystem->redraw = false;
            break;
        }
        gSanta->releaseKeys();
        // Play left unattended would go on without the player; the other states of a game
        // run by themselves and go on as they did.
        if (gameState == STATE_PLAYING && !gSystem->paused) togglePause();
        gSystem->redraw = false;
        break;
    default: gSystem->redraw = false; break;
    }
}

bool handleEventInPlay(const ALLEGRO_EVENT& event)
{
    handleOneEvent(event);
    return false;  // the main loop runs until running is cleared
}

}  // namespace

void handleEvent(const ALLEGRO_EVENT& event)
{
    dispatchEvent(event, handleEventInPlay);
}

void shutDown()
{
    writeLog("...main game loop finished", 0);
    saveScreenSettings();
    delete gSystem;
    delete gSanta;
    delete gMap;
    delete gSnowflakeSystem;
    delete gShaderSystem;
    delete gPenguinSystem;
    delete gSoundMusic;
    gSystem = nullptr;
    gSanta = nullptr;
    gMap = nullptr;
    gSnowflakeSystem = nullptr;
    gShaderSystem = nullptr;
    gPenguinSystem = nullptr;
    gSoundMusic = nullptr;
    uninstallPads();
    al_uninstall_keyboard();
    al_uninstall_system();
}

void runMainLoop()
{
    // A frame of the game; the start screen draws its own.
    auto composeInPlay = [] {
        if (gameState != STATE_START_SCREEN) composeFrame();
    };
    while (gSystem->running) {
        // Ctrl+C or a hang-up ends the game as its close button does.
        if (stopRequested()) {
            gSystem->running = false;
            break;
        }
        if (gameState == STATE_START_SCREEN) runStartScreen();
        pumpEvents(handleEventInPlay, composeInPlay);
    }
}
