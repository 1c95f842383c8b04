#include "shell/GameFlow.h"

#include "audio/SoundMusic.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "world/Map.h"

namespace {

// Santa, the penguins, the lights and the snow advance together; only Santa's own movement
// depends on the state. The snowflake count is read before the snowfall moves on.
void worldStep(bool movementEnabled)
{
    gSanta->update(gMap, gSnowflakeSystem->count(), movementEnabled);
    gPenguinSystem->update();
    gShaderSystem->setLight(0, gSanta->x + 28, gSanta->y + 58, 60, 1, 1, 1);
    gShaderSystem->updateLights(gMap, gPenguinSystem);
    gShaderSystem->setDaylight(gSnowflakeSystem->count());
    gSnowflakeSystem->update(gMap);
}

// True on the tick that ends a timed state.
bool countdownOver()
{
    gSystem->countdown -= 1;
    return gSystem->countdown <= 0;
}

void putSantaAtStart()
{
    gMap->scrollX = 0;
    gMap->scrollY = 0;
    gSanta->x = 500;
    gSanta->y = 180;
}

void respawn()
{
    putSantaAtStart();
    gSystem->fade = 1;
    gameState = STATE_PLAYING;
    gSanta->clearFootsteps();
    gPenguinSystem->reset();
    // A fall into the sea in the same tick as an alarm would otherwise freeze Santa on the
    // first tick back on dry land.
    gSanta->inSea = false;
}

void freezeMotion()
{
    gMap->scrollDeltaX = 0;
    gMap->scrollDeltaY = 0;
    gSanta->vx = 0;
    gSanta->vy = 0;
}

void tickPlaying()
{
    worldStep(true);
    gSanta->checkDolphin(gMap);
    if (gSystem->fade > 0) gSystem->fade -= 0.005f;

    if (gSanta->feeding) {
        gameState = STATE_FEEDING;
        gSoundMusic->pauseMusic();
        gSoundMusic->playSuccess();
    }
    if (gSanta->inSea) {
        gameState = STATE_FREEZING;
        gSanta->freezeLevel = 0;
        freezeMotion();
        gSoundMusic->pauseMusic();
        gSoundMusic->playLose();
    }
    // Both alarm checks always run; the footprint alarm, checked last, leaves its point.
    // The alarm loop starts once even when both fire.
    const bool seen = gSanta->checkSeenByPenguin(gMap, gPenguinSystem);
    if (seen) {
        gameState = STATE_SPOTTED;
        gSoundMusic->pauseMusic();
        gSoundMusic->playPeng();
        freezeMotion();
    }
    if (gPenguinSystem->checkFootsteps(gSanta)) {
        gameState = STATE_SPOTTED;
        gSoundMusic->pauseMusic();
        if (!seen) gSoundMusic->playPeng();
        freezeMotion();
    }
}

// The camera pans 2 px a tick towards the alarm point, Santa keeping his place in the world,
// and stops at the level's borders.
void tickSpotted()
{
    worldStep(false);
    const float targetX = gPenguinSystem->alarmX - 640;
    const float targetY = gPenguinSystem->alarmY - 360;
    float& sx = gMap->scrollX;
    float& sy = gMap->scrollY;
    const float maxY = static_cast<float>(gMap->maxScrollY);

    if (sx > targetX && sx > 0) {
        sx -= 2;
        gSanta->x += 2;
        if (sx < 0) sx = 0;
        if (sx <= targetX) sx = targetX;
    }
    if (sx < targetX && sx < 1280) {
        sx += 2;
        gSanta->x -= 2;
        if (sx > 1280) sx = 1280;
        if (sx >= targetX) sx = targetX;
    }
    if (sy > targetY && sy > 0) {
        sy -= 2;
        gSanta->y += 2;
        if (sy < 0) sy = 0;
        if (sy <= targetY) sy = targetY;
    }
    if (sy < targetY && sy < maxY) {
        sy += 2;
        gSanta->y -= 2;
        if (sy > maxY) {
            sy = maxY;
        } else if (sy >= targetY) {
            sy = targetY;
        }
    }

    const bool arrivedX = sx == targetX || sx == 0 || sx == 1280;
    const bool arrivedY = sy == targetY || sy == 0 || sy == maxY;
    if (arrivedX && arrivedY) {
        gSoundMusic->stopPeng();
        gameState = STATE_SPOTTED_FADE;
    }
}

void tickSpottedFade()
{
    worldStep(false);
    if (gSystem->fade < 1) {
        gSystem->fade += 0.01f;
    } else if (gPenguinSystem->alarmKind == 2 || gPenguinSystem->alarmKind == 1) {
        gameState = gPenguinSystem->alarmKind == 2 ? STATE_CAUGHT_FOOTSTEPS : STATE_CAUGHT_SEEN;
        gSystem->countdown = 200;
        gSanta->loseFish();
    }
}

void tickCaught()
{
    if (!countdownOver()) return;
    respawn();
    if (gSanta->fish == 0) {
        gSystem->fade = 1;
        gameState = STATE_OUT_OF_FISH;
        gSystem->countdown = 300;
    } else {
        gSoundMusic->resumeMusic();
    }
}

void tickFreezing()
{
    gSystem->fade += 0.005f;
    worldStep(false);
    if (gSanta->freezeLevel < 1) {
        gSanta->freezeLevel += 0.005f;
        return;
    }
    gSanta->loseLife();
    putSantaAtStart();
    gameState = STATE_LOST_LIFE;
    gSanta->freezeLevel = 0;
    gSanta->inSea = false;
    gSystem->countdown = 200;
}

void tickLostLife()
{
    if (!countdownOver()) return;
    respawn();
    if (gSanta->lives == 0) {
        gSystem->fade = 1;
        gameState = STATE_OUT_OF_LIVES;
        gSystem->countdown = 300;
    } else {
        gSoundMusic->resumeMusic();
    }
}

void tickFeeding()
{
    worldStep(false);
    gSanta->updateFeeding();
    if (gSanta->feedDone) {
        gSoundMusic->playDolphinSpeak();
        gSanta->animMode = SANTA_IDLE;
        gSanta->loseFish();
        gSystem->countdown = 200;
        gameState = STATE_DOLPHIN_THANKS;
    }
}

void tickDolphinThanks()
{
    worldStep(false);
    if (!countdownOver()) return;
    gSanta->radar = 0;
    gSanta->feeding = false;
    gSystem->fade = 1;
    gSystem->countdown = 200;
    gSanta->dolphinTicks = 0;
    gSanta->feedTick = 0;
    gSanta->feedProgress = 0;
    gSanta->feedDone = false;
    // The fish handed to the dolphin comes back once it has swum home.
    gSanta->addFish();
    gameState = STATE_DOLPHIN_SAVED;
}

void tickDolphinSaved()
{
    if (!countdownOver()) return;
    gSystem->fade = 1;
    gSanta->dolphinIndex += 1;
    gameState = STATE_PLAYING;
    if (gSanta->dolphinIndex == 2) {
        gSoundMusic->pauseMusic();
        gSystem->fade = 1;
        gameState = STATE_VICTORY;
        gSystem->countdown = 600;
        gSoundMusic->playVictory();
    } else {
        gSoundMusic->resumeMusic();
    }
}

}  // namespace

void updateGameFlow()
{
    switch (gameState) {
    case STATE_PLAYING: tickPlaying(); break;
    case STATE_SPOTTED: tickSpotted(); break;
    case STATE_SPOTTED_FADE: tickSpottedFade(); break;
    case STATE_CAUGHT_FOOTSTEPS:
    case STATE_CAUGHT_SEEN: tickCaught(); break;
    case STATE_FREEZING: tickFreezing(); break;
    case STATE_LOST_LIFE: tickLostLife(); break;
    case STATE_FEEDING: tickFeeding(); break;
    case STATE_DOLPHIN_THANKS: tickDolphinThanks(); break;
    case STATE_DOLPHIN_SAVED: tickDolphinSaved(); break;
    case STATE_OUT_OF_LIVES:
    case STATE_OUT_OF_FISH:
        if (countdownOver()) gameState = STATE_START_SCREEN;
        break;
    case STATE_VICTORY:
        if (countdownOver()) {
            gSanta->dolphinIndex = 0;
            gameState = STATE_START_SCREEN;
        }
        break;
    default: break;  // the start screen, and values that name no state
    }
}

void leaveForStartScreen()
{
    // An alarm loop still sounding while the camera pans would play on over the title.
    if (gameState == STATE_SPOTTED) gSoundMusic->stopPeng();
    gSoundMusic->pauseMusic();
    gSoundMusic->rewindMusic();
    gameState = STATE_START_SCREEN;
}
