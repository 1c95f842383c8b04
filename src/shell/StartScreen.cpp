#include "shell/StartScreen.h"

#include "audio/SoundMusic.h"
#include "effects/SnowflakeSystem.h"
#include "platform/Present.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"

namespace {

const ALLEGRO_COLOR kWhite = {1, 1, 1, 1};
const ALLEGRO_COLOR kHighlight = {255 / 255.0f, 250 / 255.0f, 100 / 255.0f, 1};

void tick()
{
    gSnowflakeSystem->update(gMap);
    if (gSystem->fade > 0 && gSystem->countdown == 0) {
        gSystem->fade -= 0.005f;
        if (gSystem->fade <= 0) {
            gSystem->fade = 0;
            gSystem->countdown = 200;  // the menu phase begins
        }
    }
    gSystem->redraw = true;
}

}  // namespace

bool startScreenHandleEvent(const ALLEGRO_EVENT& event, int* result)
{
    switch (event.type) {
    case ALLEGRO_EVENT_TIMER: tick(); return false;
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
        gSystem->running = false;
        *result = -1;
        return true;
    case ALLEGRO_EVENT_KEY_DOWN:
        switch (event.keyboard.keycode) {
        case ALLEGRO_KEY_UP: menuChoice = 1; return false;
        case ALLEGRO_KEY_DOWN: menuChoice = 2; return false;
        case ALLEGRO_KEY_SPACE:
            if (menuChoice == 1) {
                gameState = STATE_PLAYING;
                gSystem->fade = 1;
                gSoundMusic->rewindMusic();
                gSanta->setFish(3);
                gSanta->setLives(3);
                // Arrows released while the menu showed never reached Santa.
                gSanta->releaseKeys();
                gSoundMusic->resumeMusic();
                *result = 0;
                return true;
            }
            if (menuChoice == 2) {
                gSystem->running = false;
                *result = -1;
                return true;
            }
            return false;
        default: return false;
        }
    default: return false;
    }
}

void drawStartScreen()
{
    al_clear_to_color(gSystem->shadowColor);
    gSnowflakeSystem->draw();
    al_draw_bitmap(gSystem->title, 133, 175, 0);

    const bool fadingIn = gSystem->fade > 0 && gSystem->countdown == 0;
    const bool menu = gSystem->fade == 0 && gSystem->countdown > 0;
    if (fadingIn) {
        gSystem->drawShadowText(gSystem->fontMain, kWhite, 640, 380, 1.0f, "Play");
        gSystem->drawShadowText(gSystem->fontMain, kWhite, 640, 430, 1.0f, "Exit");
        gSystem->drawFade();
    } else if (menu && menuChoice == 1) {
        gSystem->drawShadowText(gSystem->fontMain, kHighlight, 640, 380, 1.0f, ">Play<");
        gSystem->drawShadowText(gSystem->fontMain, kWhite, 640, 430, 1.0f, "Exit");
    } else if (menu && menuChoice == 2) {
        gSystem->drawShadowText(gSystem->fontMain, kWhite, 640, 380, 1.0f, "Play");
        gSystem->drawShadowText(gSystem->fontMain, kHighlight, 640, 430, 1.0f, ">Exit<");
    }
}

int runStartScreen()
{
    presentFlush();
    presentFinish();
    al_start_timer(gSystem->timer);
    gSystem->fade = 1;
    gSystem->countdown = 0;
    gSanta->dolphinIndex = 0;
    gSystem->running = true;

    int result = -1;
    while (gSystem->running) {
        ALLEGRO_EVENT event;
        if (al_wait_for_event_timed(gSystem->eventQueue, &event, 0.02f)) {
            if (startScreenHandleEvent(event, &result)) return result;
        }
        if (gSystem->redraw && al_is_event_queue_empty(gSystem->eventQueue)) {
            presentDrawNowhere();
            gSystem->targetBackbuffer();
            presentDrawToWindow();
            drawStartScreen();
            presentSwap(gWindowDC);
            presentDrawNowhere();
            presentFinish();
            gSystem->redraw = false;
        }
    }
    return result;
}
