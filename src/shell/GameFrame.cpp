/*
 * Builds one frame and puts it on screen. drawFrame paints the world into the image buffer, then
 * copies the buffer into the window picture through the light-pass shader. Over that it paints the
 * snow, the HUD, the fade, the alarm mark, the messages, and the pause or how-to-play card.
 * composeFrame draws either that or the options screen, presents it and clears the redraw request.
 * partDone, which may be null, is told as each stage finishes.
 */
#include <allegro5/allegro.h>

#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "platform/Present.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/HowToPlay.h"
#include "shell/Hud.h"
#include "shell/MainLoop.h"
#include "shell/OptionsScreen.h"
#include "shell/System.h"
#include "world/Map.h"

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

    // The light pass touches only the world in the buffer; everything drawn after it stays unlit.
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
    // Tells the main loop that the paused still frame is up, so it redraws only now and then.
    if (gSystem->paused) notePausedFrameShown();
}
