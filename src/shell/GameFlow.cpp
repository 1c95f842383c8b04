#include "shell/GameFlow.h"

#include "audio/SoundMusic.h"
#include "core/Window.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "world/LevelData.h"
#include "world/Map.h"

namespace {

// The horizontal pan stops at the shipped level's right end, whatever the map's own limit.
constexpr float PAN_MAX_SCROLL_X = 1280;
// How far the camera pans towards an alarm each tick, in pixels.
constexpr int PAN_STEP = 2;

// Santa, the penguins, the lights and the snow advance together; only Santa's own movement
// depends on the state. The snowflake count is read before the snowfall moves on.
void worldStep(bool movementEnabled)
{
    gSanta->update(gMap, gSnowflakeSystem->count(), movementEnabled);
    gPenguinSystem->update();
    gShaderSystem->tickLights(gSanta->x + SANTA_LIGHT_X, gSanta->y + SANTA_LIGHT_Y, gMap,
                              gPenguinSystem, gSnowflakeSystem->count());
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
    gSanta->x = SANTA_START_X;
    gSanta->y = SANTA_START_Y;
}

// Santa, the camera, the footprints and the penguins as a new life finds them.
void resetWorld()
{
    putSantaAtStart();
    gSanta->respawn();
    gPenguinSystem->reset();
}

void respawn()
{
    resetWorld();
    gSystem->fade = 1;
    gameState = STATE_PLAYING;
}

void freezeMotion()
{
    gMap->stopCamera();
    gSanta->stop();
}

void tickPlaying()
{
    worldStep(true);
    gSanta->checkDolphin(gMap);
    if (gSystem->fade > 0) gSystem->fade -= FADE_IN_STEP;

    if (gSanta->feeding) {
        gameState = STATE_FEEDING;
        // The snow would stream on with the camera's last step while the world stands still.
        gMap->stopCamera();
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

// The camera pans PAN_STEP a tick towards the alarm point, Santa keeping his place in the world,
// and stops at the level's borders.
void tickSpotted()
{
    worldStep(false);
    const float targetX = gPenguinSystem->alarmX - WINDOW_CENTRE_X;
    const float targetY = gPenguinSystem->alarmY - WINDOW_CENTRE_Y;
    float& sx = gMap->scrollX;
    float& sy = gMap->scrollY;
    const float maxY = static_cast<float>(gMap->maxScrollY);

    // Not folded per axis: x stops at 1280, then snaps to its target; y stops at maxScrollY.
    if (sx > targetX && sx > 0) {
        sx -= PAN_STEP;
        gSanta->x += PAN_STEP;
        if (sx < 0) sx = 0;
        if (sx <= targetX) sx = targetX;
    }
    if (sx < targetX && sx < PAN_MAX_SCROLL_X) {
        sx += PAN_STEP;
        gSanta->x -= PAN_STEP;
        if (sx > PAN_MAX_SCROLL_X) sx = PAN_MAX_SCROLL_X;
        if (sx >= targetX) sx = targetX;
    }
    if (sy > targetY && sy > 0) {
        sy -= PAN_STEP;
        gSanta->y += PAN_STEP;
        if (sy < 0) sy = 0;
        if (sy <= targetY) sy = targetY;
    }
    if (sy < targetY && sy < maxY) {
        sy += PAN_STEP;
        gSanta->y -= PAN_STEP;
        if (sy > maxY) {
            sy = maxY;
        } else if (sy >= targetY) {
            sy = targetY;
        }
    }

    const bool arrivedX = sx == targetX || sx == 0 || sx == PAN_MAX_SCROLL_X;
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
        gSystem->fade += FADE_OUT_STEP;
    } else if (gPenguinSystem->alarmKind == ALARM_FOOTPRINTS_SEEN ||
               gPenguinSystem->alarmKind == ALARM_SANTA_SEEN) {
        gameState = gPenguinSystem->alarmKind == ALARM_FOOTPRINTS_SEEN ? STATE_CAUGHT_FOOTSTEPS
                                                                        : STATE_CAUGHT_SEEN;
        gSystem->countdown = MESSAGE_COUNTDOWN;
        gSanta->loseFish();
    }
}

// The message after a caught Santa or a lost life: when it is over Santa starts again, or the
// game ends when what he just lost (fish or lives) has run out.
void tickSetback(int left, int gameOverState)
{
    if (!countdownOver()) return;
    respawn();
    if (left == 0) {
        gSystem->fade = 1;
        gameState = gameOverState;
        gSystem->countdown = GAME_OVER_COUNTDOWN;
    } else {
        gSoundMusic->resumeMusic();
    }
}

void tickFreezing()
{
    // The screen darkens as fast as Santa freezes.
    gSystem->fade += FADE_IN_STEP;
    worldStep(false);
    if (gSanta->freezeLevel < 1) {
        gSanta->freezeLevel += FADE_IN_STEP;
        return;
    }
    gSanta->loseLife();
    putSantaAtStart();
    gameState = STATE_LOST_LIFE;
    gSanta->freezeLevel = 0;
    gSanta->inSea = false;
    gSystem->countdown = MESSAGE_COUNTDOWN;
}

void tickFeeding()
{
    worldStep(false);
    gSanta->updateFeeding();
    if (gSanta->feedDone) {
        gSoundMusic->playDolphinSpeak();
        gSanta->animMode = SANTA_IDLE;
        gSanta->loseFish();
        gSystem->countdown = MESSAGE_COUNTDOWN;
        gameState = STATE_DOLPHIN_THANKS;
    }
}

void tickDolphinThanks()
{
    worldStep(false);
    if (!countdownOver()) return;
    gSanta->radar = 0;
    gSanta->forgetFeeding();
    gSystem->fade = 1;
    gSystem->countdown = MESSAGE_COUNTDOWN;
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
    if (gSanta->dolphinIndex == LEVEL_DOLPHINS) {
        gSoundMusic->pauseMusic();
        gSystem->fade = 1;
        gameState = STATE_VICTORY;
        gSystem->countdown = VICTORY_COUNTDOWN;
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
    case STATE_CAUGHT_SEEN: tickSetback(gSanta->fish, STATE_OUT_OF_FISH); break;
    case STATE_FREEZING: tickFreezing(); break;
    case STATE_LOST_LIFE: tickSetback(gSanta->lives, STATE_OUT_OF_LIVES); break;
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

void pauseGame()
{
    if (gSystem->paused || gameState == STATE_START_SCREEN) return;
    gSystem->paused = true;
    gSnowflakeSystem->holdWeather();
    gSoundMusic->pauseSounds();
}

void resumeGame()
{
    if (!gSystem->paused) return;
    gSystem->paused = false;
    gSnowflakeSystem->releaseWeather();
    gSoundMusic->resumeSounds();
}

void leaveForStartScreen()
{
    // Paused, the sounds held by the pause are stopped below, not resumed.
    if (gSystem->paused) {
        gSystem->paused = false;
        gSnowflakeSystem->releaseWeather();
    }
    // The effects belong to the game left behind: a fall's or a victory's would sound on over
    // the title, or into the next game.
    gSoundMusic->stopEffects();
    // An alarm loop still sounding while the camera pans would play on over the title.
    if (gameState == STATE_SPOTTED) gSoundMusic->stopPeng();
    gSoundMusic->pauseMusic();
    gSoundMusic->rewindMusic();
    // Nothing of the interrupted game may be left pending for the next one's first ticks.
    if (gameState == STATE_PLAYING) {
        // From play Santa waits where he stood; he would otherwise coast on with no key held.
        gSanta->stop();
        gSanta->forgetFeeding();
    } else if (gameState != STATE_START_SCREEN) {
        // An alarm, a fall or a rescue left half done: the next game starts as after a respawn.
        resetWorld();
    }
    // The title snow would drift with the camera's last step.
    gMap->stopCamera();
    gameState = STATE_START_SCREEN;
}
