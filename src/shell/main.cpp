#include <allegro5/allegro.h>

#include "audio/SoundMusic.h"
#include "platform/Present.h"
#include "shell/Globals.h"
#include "shell/Log.h"
#include "shell/System.h"

int main()
{
    gSystem = new _System();
    gSystem->init();
    writeLog("Application started", 0);
    gSoundMusic = new _SoundMusic();  // the music waits paused for the start screen's Play

    gWindowDC = presentSurfaceFor(gSystem->display);
    gSystem->redraw = false;
    gSystem->running = true;
    al_set_target_bitmap(al_get_backbuffer(gSystem->display));
    presentMakeCurrent(gSystem->display);
    presentDrawToWindow();
    writeLog("All objects created successfully", 0);
    gSystem->loadTitle();
    writeLog("Starting main game loop...", 0);
    presentFlush();
    presentFinish();
    al_start_timer(gSystem->timer);

    while (gSystem->running) {
        ALLEGRO_EVENT event;
        if (al_wait_for_event_timed(gSystem->eventQueue, &event, 0.02f)) {
            switch (event.type) {
            case ALLEGRO_EVENT_TIMER: gSystem->redraw = true; break;
            case ALLEGRO_EVENT_DISPLAY_CLOSE: gSystem->running = false; break;
            case ALLEGRO_EVENT_KEY_DOWN:
                if (event.keyboard.keycode == ALLEGRO_KEY_ESCAPE) {
                    gSoundMusic->pauseMusic();
                    gSoundMusic->rewindMusic();
                    gSoundMusic->stopPeng();  // an alarm loop must not follow us to the start screen
                }
                break;
            case ALLEGRO_EVENT_KEY_UP: break;
            default: gSystem->redraw = false; break;
            }
        }
        if (gSystem->redraw && al_is_event_queue_empty(gSystem->eventQueue)) {
            presentDrawNowhere();
            gSystem->targetImgBuffer();
            al_clear_to_color(al_map_rgb(20, 30, 60));
            gSystem->targetBackbuffer();
            presentDrawToWindow();
            gSystem->drawImgBuffer();
            al_draw_bitmap(gSystem->title, 133, 175, 0);
            presentSwap(gWindowDC);
            presentDrawNowhere();
            presentFinish();
            gSystem->redraw = false;
        }
    }

    writeLog("...main game loop finished", 0);
    delete gSystem;
    delete gSoundMusic;
    al_uninstall_keyboard();
    al_uninstall_system();
    return 0;
}
