/*
 * Drives the game's state machine through a GameHarness, tick by tick, and checks each transition:
 * leaving play by feeding, by the sea or by a penguin alarm, the alarm's camera pan, the penalty
 * and respawn screens, the two dolphins and victory, Escape, and what a lost focus or the pause
 * does to held keys. Each test starts from a fresh harness in STATE_PLAYING with no fade and an
 * empty trace. It sets the globals (gSanta, gMap, gPenguinSystem, gSystem, gameState) directly to
 * reach a moment, then ticks and compares the state, the fields and the harness's trace of named
 * music and sound calls. Two parameterised suites cover the camera's borders and every moment
 * Escape can interrupt.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "effects/Snowflake.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/GameFlow.h"
#include "shell/Globals.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PlayScript.h"
#include "world/Map.h"

using testsupport::GameHarness;
using Trace = std::vector<std::string>;

namespace {

// Builds the light name from the spawn code and returns the first penguin carrying it, or nullptr
// when none does. For example, code 25 looks for "lightX[25]".
_Penguin* penguinWithCode(int code)
{
    // Light names follow the spawn code, whatever the list order.
    const std::string name = "lightX[" + std::to_string(code) + "]";
    // A linear scan over the whole list, so its order does not matter.
    for (_Penguin* p : gPenguinSystem->penguins)
        if (name == p->lightXName) return p;
    return nullptr;
}

// Santa's feet on the first cell with this code (a dolphin's shore cell).
void santaOnCell(GameHarness& game, int code)
{
    // Row-major scan: the first matching cell in row order wins.
    for (int r = 0; r < gMap->rows; ++r)
        for (int c = 0; c < gMap->columns; ++c)
            if (gMap->cellCode(r, c) == code) {
                // Takes away the feet offset so that Santa's feet, not the point passed in, land
                // on the cell's centre.
                game.placeSantaAtWorld(c * TILE_SIZE + TILE_SIZE / 2 - SANTA_FEET_X,
                                       r * TILE_SIZE + TILE_SIZE / 2 - SANTA_FEET_Y);
                return;
            }
    // FAIL() is fatal but only returns from this helper, so callers go on unless they check
    // HasFatalFailure().
    FAIL() << "no cell with code " << code;
}

// One tick short of feeding the dolphin sought, the fish held out towards its water.
void santaAboutToFeed(GameHarness& game, int dolphin)
{
    // Dolphin 0 is fed from a cell of code 10, any other dolphin from a cell of code 11.
    santaOnCell(game, dolphin == 0 ? 10 : 11);
    gSanta->dolphinIndex = dolphin;
    gSanta->facingLeft = dolphin == 0 ? 1 : 0;
    gSanta->animMode = SANTA_HOLDING_FISH;
    // One tick later play turns to STATE_FEEDING, which the tests calling this rely on after a
    // single tick().
    gSanta->dolphinTicks = 199;
}

// A footprint beside a penguin far from Santa's start: the footprint alarm of the next tick,
// with a long pan.
void footprintBesidePenguin(int code)
{
    _Penguin* p = penguinWithCode(code);
    // The alarm this raises is placed 20,24 from the penguin, as
    // APenguinNearAFootprintRaisesTheAlarm checks.
    gSanta->footsteps.push_back(new _Footstep(p->x + 10, p->y + 10, 0.9f));
}

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new harness per test, so no state from one test reaches the next.
        game_ = std::make_unique<GameHarness>();
        // Forced to play with no fade-in running and with setup's calls removed from the trace, so
        // every test's trace holds only what its own ticks caused.
        gameState = STATE_PLAYING;
        gSystem->fade = 0;
        game_->clearTrace();
    }
    // Destroys the harness before the next test builds its own.
    void TearDown() override { game_.reset(); }

    // Santa stands beside a penguin that has not started walking yet.
    void santaNextToPenguin(int code, float dx, float dy)
    {
        _Penguin* p = penguinWithCode(code);
        // A fatal check in a void member: on a missing penguin it returns before the dereference
        // below.
        ASSERT_NE(p, nullptr);
        game_->placeSantaAtWorld(p->x + dx, p->y + dy);
    }

    std::unique_ptr<GameHarness> game_;
};

// --- leaving play -------------------------------------------------------------------------

TEST_F(GameFlowTest, ReachingTheDolphinStartsFeeding)
{
    // The feeding flag alone leaves play; music pauses before the success sound.
    gSanta->feeding = true;
    game_->tick();
    EXPECT_EQ(gameState, STATE_FEEDING);
    EXPECT_EQ(game_->trace, (Trace{"pauseMusic", "playSuccess"}));
}

TEST_F(GameFlowTest, FallingIntoTheSeaStartsFreezingAndStopsEverything)
{
    gSanta->inSea = true;
    // Nonzero freeze level and speeds, so the test can see the transition zero them along with the
    // camera's scroll step.
    gSanta->freezeLevel = 0.4f;
    gSanta->vx = 3;
    gSanta->vy = -2;
    game_->tick();
    EXPECT_EQ(gameState, STATE_FREEZING);
    EXPECT_EQ(gSanta->freezeLevel, 0);
    EXPECT_EQ(gSanta->vx, 0);
    EXPECT_EQ(gSanta->vy, 0);
    EXPECT_EQ(gMap->scrollDeltaX, 0);
    EXPECT_EQ(gMap->scrollDeltaY, 0);
    EXPECT_EQ(game_->trace, (Trace{"pauseMusic", "playLose"}));
}

TEST_F(GameFlowTest, APenguinSeeingSantaRaisesTheAlarm)
{
    // alarmKind 1 marks being seen; the velocity set here shows that the alarm stops Santa.
    santaNextToPenguin(25, -40, 20);
    gSanta->vx = 1;
    game_->tick();
    EXPECT_EQ(gameState, STATE_SPOTTED);
    EXPECT_EQ(gPenguinSystem->alarmKind, 1);
    EXPECT_EQ(gSanta->vx, 0);
    EXPECT_EQ(game_->trace, (Trace{"pauseMusic", "playPeng"}));
}

TEST_F(GameFlowTest, APenguinNearAFootprintRaisesTheAlarm)
{
    _Penguin* p = penguinWithCode(25);
    gSanta->footsteps.push_back(new _Footstep(p->x + 10, p->y + 10, 0.9f));
    game_->tick();
    EXPECT_EQ(gameState, STATE_SPOTTED);
    EXPECT_EQ(gPenguinSystem->alarmKind, 2);
    // The alarm point lies 10,14 beyond the footprint, which is itself 10,10 from the penguin.
    EXPECT_EQ(gPenguinSystem->alarmX, p->x + 20);
    EXPECT_EQ(gPenguinSystem->alarmY, p->y + 24);
    EXPECT_EQ(game_->trace, (Trace{"pauseMusic", "playPeng"}));
}

TEST_F(GameFlowTest, SeenAndFootprintsInOneTickSoundOneAlarmAndCountAsFootprints)
{
    santaNextToPenguin(25, -40, 20);
    _Penguin* p = penguinWithCode(25);
    gSanta->footsteps.push_back(new _Footstep(p->x + 10, p->y + 10, 0.9f));
    game_->tick();
    EXPECT_EQ(gameState, STATE_SPOTTED);
    EXPECT_EQ(gPenguinSystem->alarmKind, 2);
    // Both alarms in one tick sound a single playPeng; the footprint kind (2) wins, and an extra
    // pauseMusic follows.
    EXPECT_EQ(game_->trace, (Trace{"pauseMusic", "playPeng", "pauseMusic"}));
    // Runs until the state changes, within the limit given, and returns the tick count (INT_MAX
    // when nothing changes, as the feeding-and-alarm test relies on).
    game_->ticksUntilStateChanges(2000);
    EXPECT_EQ(gameState, STATE_SPOTTED_FADE);
    game_->ticksUntilStateChanges(200);
    EXPECT_EQ(gameState, STATE_CAUGHT_FOOTSTEPS);
}

TEST_F(GameFlowTest, PlayFadesInAtHalfAPercentATick)
{
    // The fade drops by 0.005 a tick: 100 ticks take 1 to 0.5, 200 take it to 0, and further ticks
    // never leave play.
    gSystem->fade = 1;
    game_->ticks(100);
    EXPECT_NEAR(gSystem->fade, 0.5f, 1e-3);
    game_->ticks(100);
    EXPECT_NEAR(gSystem->fade, 0.0f, 1e-3);
    game_->tick();
    EXPECT_LE(gSystem->fade, 0.0f);
    EXPECT_EQ(gameState, STATE_PLAYING);
}

// --- the alarm pan ------------------------------------------------------------------------

struct PanCase {
    // Also the suffix of each instantiated test's name.
    const char* name;
    float alarmX, alarmY;        // world point of the alarm
    float startX, startY;        // camera at the alarm
    float endX, endY;            // where the camera stops
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const PanCase& c, std::ostream* os) { *os << c.name; }

class AlarmPanTest : public GameFlowTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(AlarmPanTest, PansTwoPixelsATickAndStopsAtTheBorders)
{
    const PanCase c = GetParam();
    gameState = STATE_SPOTTED;
    gMap->scrollX = c.startX;
    gMap->scrollY = c.startY;
    // Santa's screen position; with the camera it gives his world position, captured below.
    gSanta->x = 630;
    gSanta->y = 330;
    gPenguinSystem->alarmX = c.alarmX;
    gPenguinSystem->alarmY = c.alarmY;
    const float worldX = game_->santaWorldX(), worldY = game_->santaWorldY();

    float lastX = gMap->scrollX, lastY = gMap->scrollY;
    int ticks = 0;
    // Bounded at 2000 ticks, so a pan that never ends fails instead of hanging.
    while (gameState == STATE_SPOTTED && ticks < 2000) {
        game_->tick();
        ++ticks;
        // No axis may move more than 2 px in one tick.
        EXPECT_LE(std::abs(gMap->scrollX - lastX), 2.0f);
        EXPECT_LE(std::abs(gMap->scrollY - lastY), 2.0f);
        lastX = gMap->scrollX;
        lastY = gMap->scrollY;
    }
    EXPECT_EQ(gameState, STATE_SPOTTED_FADE);
    EXPECT_EQ(gMap->scrollX, c.endX);
    EXPECT_EQ(gMap->scrollY, c.endY);
    // Santa keeps his place in the world while the camera moves (to the 2 px of a clamp).
    EXPECT_NEAR(game_->santaWorldX(), worldX, 2.0f);
    EXPECT_NEAR(game_->santaWorldY(), worldY, 2.0f);
    // Ending the pan stops the alarm sound, and nothing else sounds meanwhile.
    EXPECT_EQ(game_->trace, (Trace{"stopPeng"}));
}

// The end points put the alarm 640,360 from the camera's corner, clamped to 0..1280 across and
// 0..520 down. For example, middle gives 1400-640=760 and 700-360=340, rightEdge's 1860 clamps to
// 1280, and bottomEdge's 900 clamps to 520.
INSTANTIATE_TEST_SUITE_P(
    Borders, AlarmPanTest,
    ::testing::Values(PanCase{"middle", 1400, 700, 200, 100, 760, 340},
                      PanCase{"leftAndTopEdge", 100, 50, 300, 200, 0, 0},
                      PanCase{"rightEdge", 2500, 700, 900, 300, 1280, 340},
                      PanCase{"bottomEdge", 1000, 1260, 600, 100, 360, 520},
                      PanCase{"alreadyThere", 1000, 600, 360, 240, 360, 240}),
    [](const ::testing::TestParamInfo<PanCase>& info) { return std::string(info.param.name); });

// --- the penalty screens ------------------------------------------------------------------

TEST_F(GameFlowTest, FadeAfterTheAlarmTakesAHundredTicksThenCostsAFish)
{
    struct Case {
        int kind;
        int state;
    };
    // Kind 2 (footprints) leads to the footprints screen, kind 1 (seen) to the seen screen.
    for (const Case c : {Case{2, STATE_CAUGHT_FOOTSTEPS}, Case{1, STATE_CAUGHT_SEEN}}) {
        SCOPED_TRACE(c.kind);
        gameState = STATE_SPOTTED_FADE;
        gSystem->fade = 0;
        gSanta->setFish(3);
        gPenguinSystem->alarmKind = c.kind;
        const int ticks = game_->ticksUntilStateChanges(300);
        // The fade takes 100 ticks, plus up to 2 for the state switches around it.
        EXPECT_GE(ticks, 100);
        EXPECT_LE(ticks, 102);
        EXPECT_EQ(gameState, c.state);
        // The caught screen gets a 200-tick countdown, and one fish is taken from 3 with its text
        // updated.
        EXPECT_EQ(gSystem->countdown, 200);
        EXPECT_EQ(gSanta->fish, 2);
        EXPECT_STREQ(gSanta->fishText, "x2");
    }
}

TEST_F(GameFlowTest, CaughtScreenLastsTwoHundredTicksThenRespawns)
{
    for (int state : {STATE_CAUGHT_FOOTSTEPS, STATE_CAUGHT_SEEN}) {
        SCOPED_TRACE(state);
        game_->clearTrace();
        gameState = state;
        gSystem->countdown = 200;
        gSanta->setFish(2);
        gMap->scrollX = 700;
        gMap->scrollY = 300;
        gSanta->x = 640;
        gSanta->y = 330;
        // A footprint, a moved penguin and a patrol under way, so the respawn can be seen to clear
        // them.
        gSanta->footsteps.push_back(new _Footstep(10, 10, 0.9f));
        _Penguin* p = gPenguinSystem->penguins.front();
        p->x += 40;
        p->patrolPhase = 10;

        // Exactly 200 ticks: the countdown set above runs out, then the respawn puts the camera at
        // 0,0, Santa at 500,180 with fade 1, clears the footprints and returns the penguin to its
        // start with phase 0.
        EXPECT_EQ(game_->ticksUntilStateChanges(500), 200);
        EXPECT_EQ(gameState, STATE_PLAYING);
        EXPECT_EQ(gMap->scrollX, 0);
        EXPECT_EQ(gMap->scrollY, 0);
        EXPECT_EQ(gSanta->x, 500);
        EXPECT_EQ(gSanta->y, 180);
        EXPECT_EQ(gSystem->fade, 1);
        EXPECT_TRUE(gSanta->footsteps.empty());
        EXPECT_EQ(p->x, p->startX);
        EXPECT_EQ(p->patrolPhase, 0);
        EXPECT_EQ(game_->trace, (Trace{"resumeMusic"}));
    }
}

TEST_F(GameFlowTest, LosingTheLastFishEndsTheGameAfterFiveSeconds)
{
    gameState = STATE_CAUGHT_SEEN;
    gSystem->countdown = 200;
    // With no fish left the caught screen ends the game instead of respawning; the music is not
    // resumed.
    gSanta->setFish(0);
    EXPECT_EQ(game_->ticksUntilStateChanges(500), 200);
    EXPECT_EQ(gameState, STATE_OUT_OF_FISH);
    EXPECT_EQ(gSystem->fade, 1);
    EXPECT_EQ(gSanta->x, 500);
    EXPECT_TRUE(game_->trace.empty());
    // The out-of-fish screen lasts 300 ticks before the title.
    EXPECT_EQ(game_->ticksUntilStateChanges(500), 300);
    EXPECT_EQ(gameState, STATE_START_SCREEN);
}

TEST_F(GameFlowTest, FreezingTakesTwoHundredTicksAndCostsALife)
{
    gameState = STATE_FREEZING;
    gSanta->inSea = true;
    gSanta->freezeLevel = 0;
    gSystem->fade = 0;
    gSanta->setLives(3);
    gMap->scrollX = 300;
    // About 200 ticks of freezing, then one life is taken, the sea flags are cleared and Santa and
    // the camera are respawned under a 200-tick lost-life countdown.
    const int ticks = game_->ticksUntilStateChanges(400);
    EXPECT_GE(ticks, 200);
    EXPECT_LE(ticks, 202);
    EXPECT_EQ(gameState, STATE_LOST_LIFE);
    EXPECT_GE(gSystem->fade, 1.0f);
    EXPECT_EQ(gSanta->lives, 2);
    EXPECT_STREQ(gSanta->livesText, "x2");
    EXPECT_FALSE(gSanta->inSea);
    EXPECT_EQ(gSanta->freezeLevel, 0);
    EXPECT_EQ(gMap->scrollX, 0);
    EXPECT_EQ(gSanta->x, 500);
    EXPECT_EQ(gSystem->countdown, 200);
}

TEST_F(GameFlowTest, LostLifeScreenThenPlayOrGameOver)
{
    struct Case {
        int lives;
        int state;
        Trace trace;
    };
    // Lives left means back to play with the music resumed; none means the out-of-lives screen
    // with no sound.
    for (const Case& c : {Case{2, STATE_PLAYING, {"resumeMusic"}}, Case{0, STATE_OUT_OF_LIVES, {}}}) {
        SCOPED_TRACE(c.lives);
        game_->clearTrace();
        gameState = STATE_LOST_LIFE;
        gSystem->countdown = 200;
        gSanta->setLives(c.lives);
        EXPECT_EQ(game_->ticksUntilStateChanges(500), 200);
        EXPECT_EQ(gameState, c.state);
        EXPECT_EQ(gSystem->fade, 1);
        EXPECT_EQ(game_->trace, c.trace);
    }
    // Left by the last case (0 lives): the out-of-lives screen counts 300 ticks to the title.
    EXPECT_EQ(gSystem->countdown, 300);
    EXPECT_EQ(game_->ticksUntilStateChanges(500), 300);
    EXPECT_EQ(gameState, STATE_START_SCREEN);
}

TEST_F(GameFlowTest, SeaAndAlarmInOneTickDoNotFreezeSantaAfterTheRespawn)
{
    santaNextToPenguin(25, -40, 20);
    gSanta->inSea = true;
    // In one tick, being seen wins over the sea: the state is spotted, not freezing.
    game_->tick();
    EXPECT_EQ(gameState, STATE_SPOTTED);
    gameState = STATE_CAUGHT_SEEN;
    // A countdown of 1 makes the next tick respawn.
    gSystem->countdown = 1;
    game_->tick();
    ASSERT_EQ(gameState, STATE_PLAYING);
    // A tick of play after the respawn must not freeze Santa: the respawn has cleared inSea.
    game_->tick();
    EXPECT_EQ(gameState, STATE_PLAYING);
    EXPECT_FALSE(gSanta->inSea);
}

// --- the dolphins -------------------------------------------------------------------------

TEST_F(GameFlowTest, FeedingEndsOnItsThreeHundredthTickAndTheDolphinTakesAFish)
{
    gameState = STATE_FEEDING;
    gSanta->feeding = true;
    gSanta->animMode = SANTA_HOLDING_FISH;
    gSanta->setFish(3);
    // Feeding runs 300 ticks, then the dolphin speaks, Santa lowers the fish, one fish is taken
    // and the thanks screen gets 200 ticks.
    EXPECT_EQ(game_->ticksUntilStateChanges(400), 300);
    EXPECT_EQ(gameState, STATE_DOLPHIN_THANKS);
    EXPECT_EQ(gSanta->animMode, SANTA_IDLE);
    EXPECT_EQ(gSanta->fish, 2);
    EXPECT_EQ(gSystem->countdown, 200);
    EXPECT_EQ(game_->trace, (Trace{"playDolphinSpeak"}));
}

TEST_F(GameFlowTest, ThanksThenSavedClearsTheFeedingAndGivesTheFishBack)
{
    gameState = STATE_DOLPHIN_THANKS;
    gSystem->countdown = 200;
    gSanta->feeding = true;
    gSanta->feedDone = true;
    gSanta->feedProgress = 1;
    gSanta->feedTick = 2;
    gSanta->dolphinTicks = 200;
    gSanta->setFish(2);
    // After 200 ticks every feeding field and the radar are reset, the fish taken is given back (2
    // to 3), and the saved screen starts faded with a 200-tick countdown.
    EXPECT_EQ(game_->ticksUntilStateChanges(400), 200);
    EXPECT_EQ(gameState, STATE_DOLPHIN_SAVED);
    EXPECT_EQ(gSanta->radar, 0);
    EXPECT_FALSE(gSanta->feeding);
    EXPECT_FALSE(gSanta->feedDone);
    EXPECT_EQ(gSanta->feedProgress, 0);
    EXPECT_EQ(gSanta->feedTick, 0);
    EXPECT_EQ(gSanta->dolphinTicks, 0);
    EXPECT_EQ(gSanta->fish, 3);
    EXPECT_EQ(gSystem->fade, 1);
    EXPECT_EQ(gSystem->countdown, 200);
}

TEST_F(GameFlowTest, SavingTheFirstDolphinResumesAndTheSecondWins)
{
    gameState = STATE_DOLPHIN_SAVED;
    gSystem->countdown = 200;
    gSanta->dolphinIndex = 0;
    // Saving dolphin 0 advances the index to 1 and resumes play.
    EXPECT_EQ(game_->ticksUntilStateChanges(400), 200);
    EXPECT_EQ(gameState, STATE_PLAYING);
    EXPECT_EQ(gSanta->dolphinIndex, 1);
    EXPECT_EQ(game_->trace, (Trace{"resumeMusic"}));

    game_->clearTrace();
    // The index stays 1 from the first half, so this save is the second one.
    gameState = STATE_DOLPHIN_SAVED;
    gSystem->countdown = 200;
    EXPECT_EQ(game_->ticksUntilStateChanges(400), 200);
    EXPECT_EQ(gameState, STATE_VICTORY);
    EXPECT_EQ(gSanta->dolphinIndex, 2);
    // The victory screen runs 600 ticks, then the title resets the index to 0.
    EXPECT_EQ(gSystem->countdown, 600);
    EXPECT_EQ(game_->trace, (Trace{"pauseMusic", "playVictory"}));

    EXPECT_EQ(game_->ticksUntilStateChanges(700), 600);
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    EXPECT_EQ(gSanta->dolphinIndex, 0);
}

// --- states that freeze the world, and values that are no state ---------------------------

TEST_F(GameFlowTest, BlackScreensFreezeTheWorldAndUnknownStatesDoNothing)
{
    // 0, 3 and 16 are values that are no state. Each tick here must leave the state, the penguin
    // and the snow untouched and make no sound.
    for (int state : std::vector<int>{STATE_CAUGHT_FOOTSTEPS, STATE_LOST_LIFE, STATE_DOLPHIN_SAVED,
                      STATE_OUT_OF_FISH, STATE_VICTORY, STATE_START_SCREEN, 0, 3, 16}) {
        SCOPED_TRACE(state);
        gameState = state;
        // Large enough that no countdown screen ends in the one tick run.
        gSystem->countdown = 100;
        _Penguin* p = gPenguinSystem->penguins.front();
        p->waitTicks = 10000;  // would start walking at once if the world ran
        const float px = p->x;
        const int flakes = gSnowflakeSystem->count();
        const float flakeY = gSnowflakeSystem->flakes.front()->y;
        game_->tick();
        EXPECT_EQ(gameState, state);
        EXPECT_EQ(p->x, px);
        EXPECT_EQ(gSnowflakeSystem->count(), flakes);
        EXPECT_EQ(gSnowflakeSystem->flakes.front()->y, flakeY);
        EXPECT_TRUE(game_->trace.empty());
    }
}

// --- Escape -------------------------------------------------------------------------------

TEST_F(GameFlowTest, EscapeReturnsToTheStartScreenAndSilencesTheAlarm)
{
    struct Case {
        int state;
        Trace trace;
    };
    // The effects still sounding stop first: they belong to the game left behind.
    for (const Case& c : {Case{STATE_PLAYING, {"stopEffects", "pauseMusic", "rewindMusic"}},
                          Case{STATE_SPOTTED, {"stopEffects", "stopPeng", "pauseMusic", "rewindMusic"}},
                          Case{STATE_OUT_OF_LIVES, {"stopEffects", "pauseMusic", "rewindMusic"}}}) {
        SCOPED_TRACE(c.state);
        game_->clearTrace();
        gameState = c.state;
        gSanta->x = 612;
        // Only the press is sent: Escape acts on key down.
        game_->keyDown(ALLEGRO_KEY_ESCAPE);
        EXPECT_EQ(gameState, STATE_START_SCREEN);
        // From play Santa waits where he stood (elsewhere the next game starts afresh).
        if (c.state == STATE_PLAYING) {
            // The position is set first, so keeping it shows that Escape from play does not
            // respawn.
            EXPECT_EQ(gSanta->x, 612);
        }
        EXPECT_EQ(game_->trace, c.trace);
    }
}

}  // namespace

namespace {

// Keys held while the window loses focus never send their release: Santa must not walk on.
TEST_F(GameFlowTest, LosingFocusWithAnArrowHeldLeavesNoStuckKey)
{
    gameState = STATE_PLAYING;
    game_->keyDown(ALLEGRO_KEY_RIGHT);
    game_->keyDown(ALLEGRO_KEY_DOWN);
    game_->ticks(5);
    ASSERT_GT(gSanta->vx, 0);
    // Zero-initialised, with only the type set: the handler needs nothing else for a focus loss.
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
    handleEvent(event);
    // Every arrow flag is cleared, since their release will never arrive.
    EXPECT_FALSE(gSanta->keyRight || gSanta->keyLeft || gSanta->keyUp || gSanta->keyDown);
    EXPECT_EQ(gSanta->animMode, SANTA_IDLE);
    // Play waits for the player's return; played on, nothing is held.
    EXPECT_TRUE(gSystem->paused);
    // P pressed and let go resumes play.
    game_->keyDown(ALLEGRO_KEY_P);
    game_->keyUp(ALLEGRO_KEY_P);
    game_->ticks(60);  // friction brings him to a stop
    // With nothing held, 60 ticks of friction bring both speeds to 0; the next 30 ticks must not
    // move him.
    EXPECT_EQ(gSanta->vx, 0);
    EXPECT_EQ(gSanta->vy, 0);
    const float x = gSanta->x, y = gSanta->y;
    game_->ticks(30);
    EXPECT_EQ(gSanta->x, x);
    EXPECT_EQ(gSanta->y, y);
}

}  // namespace

namespace {

// --- Escape, then Play: nothing of the old game pending ----------------------------------

struct EscapeCase {
    const char* name;
    std::function<void(GameHarness&)> reach;  // into the moment Escape interrupts
    int state;                                 // the state it interrupts
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

// Fails when the next change within 2000 ticks is not to the expected state. Its ASSERT only
// returns from this helper, so callers check HasFatalFailure().
void ticksUntilState(GameHarness& game, int state)
{
    game.ticksUntilStateChanges(2000);
    ASSERT_EQ(gameState, state);
}

// Each lambda reaches its moment through real play: 40 ticks of walking right, 60 ticks into
// freezing, 20 ticks into the pan, 30 ticks into the fade, the caught screen, and the thanks, and
// 50 ticks into feeding the second dolphin.
const EscapeCase kEscapeCases[] = {
    {"walking",
     [](GameHarness& game) {
         game.keyDown(ALLEGRO_KEY_RIGHT);
         game.ticks(40);
         ASSERT_GT(gSanta->vx, 3);
     },
     STATE_PLAYING},
    {"freezing",
     [](GameHarness& game) {
         gSanta->inSea = true;
         game.ticks(60);
     },
     STATE_FREEZING},
    {"alarmPan",
     [](GameHarness& game) {
         footprintBesidePenguin(25);
         game.ticks(20);
     },
     STATE_SPOTTED},
    {"alarmFade",
     [](GameHarness& game) {
         footprintBesidePenguin(25);
         ticksUntilState(game, STATE_SPOTTED);
         ticksUntilState(game, STATE_SPOTTED_FADE);
         game.ticks(30);
     },
     STATE_SPOTTED_FADE},
    {"caughtScreen",
     [](GameHarness& game) {
         footprintBesidePenguin(25);
         ticksUntilState(game, STATE_SPOTTED);
         ticksUntilState(game, STATE_SPOTTED_FADE);
         ticksUntilState(game, STATE_CAUGHT_FOOTSTEPS);
         game.ticks(30);
     },
     STATE_CAUGHT_FOOTSTEPS},
    {"feedingTheSecondDolphin",
     [](GameHarness& game) {
         // Dolphin 1, so the new game must also reset the index to 0.
         santaAboutToFeed(game, 1);
         game.ticks(50);
     },
     STATE_FEEDING},
    {"dolphinThanks",
     [](GameHarness& game) {
         santaAboutToFeed(game, 0);
         // The first tick starts feeding; the wait below runs the 300 feeding ticks to the thanks
         // screen.
         game.tick();
         ticksUntilState(game, STATE_DOLPHIN_THANKS);
         game.ticks(30);
     },
     STATE_DOLPHIN_THANKS},
};

class EscapeThenPlayTest : public GameFlowTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeThenPlayTest, StartsAGameWithNothingOfTheOldOnePending)
{
    const EscapeCase& c = GetParam();
    c.reach(*game_);
    // Stops here when a helper inside reach failed fatally, since that failure did not end the
    // test.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(gameState, c.state);
    const float stoodX = game_->santaWorldX(), stoodY = game_->santaWorldY();

    game_->keyDown(ALLEGRO_KEY_ESCAPE);
    // Keys let go while the title shows never reach Santa.
    const Trace heard = testsupport::visitStartScreen(*game_, 30);
    EXPECT_TRUE(heard.empty()) << ::testing::PrintToString(heard);
    ASSERT_EQ(gameState, STATE_PLAYING);
    // A new game: full fish and lives, the first dolphin, and no feeding, freezing or fish held
    // out.
    EXPECT_EQ(gSanta->fish, 3);
    EXPECT_EQ(gSanta->lives, 3);
    EXPECT_EQ(gSanta->dolphinIndex, 0);
    EXPECT_EQ(gSanta->dolphinTicks, 0);
    EXPECT_FALSE(gSanta->feeding);
    EXPECT_FALSE(gSanta->inSea);
    EXPECT_EQ(gSanta->freezeLevel, 0);
    EXPECT_EQ(gSanta->animMode, SANTA_IDLE);
    if (c.state == STATE_PLAYING) {
        // From play Santa waits where he stood.
        EXPECT_EQ(game_->santaWorldX(), stoodX);
        EXPECT_EQ(game_->santaWorldY(), stoodY);
    } else {
        // From anywhere else the game starts as after a respawn.
        EXPECT_EQ(gSanta->x, 500);
        EXPECT_EQ(gSanta->y, 180);
        EXPECT_EQ(gMap->scrollX, 0);
        EXPECT_EQ(gMap->scrollY, 0);
        EXPECT_TRUE(gSanta->footsteps.empty());
        // Each penguin is back at its start and has not begun its patrol.
        for (_Penguin* p : gPenguinSystem->penguins) {
            EXPECT_EQ(p->x, p->startX);
            EXPECT_EQ(p->y, p->startY);
            EXPECT_EQ(p->patrolPhase, PATROL_AT_START);
        }
    }

    // Left alone, Santa stands still and nothing happens to him; the world fades in.
    const float x = game_->santaWorldX(), y = game_->santaWorldY();
    // Up to 400 ticks, enough for the 200-tick fade-in; Santa's world position must not change in
    // any of them.
    for (int t = 0; t < 400 && gameState == STATE_PLAYING; ++t) {
        game_->tick();
        EXPECT_EQ(game_->santaWorldX(), x) << "tick " << t;
        EXPECT_EQ(game_->santaWorldY(), y) << "tick " << t;
    }
    EXPECT_EQ(gameState, STATE_PLAYING);
    EXPECT_LE(gSystem->fade, 0);
    EXPECT_EQ(gSanta->fish, 3);
    EXPECT_EQ(gSanta->lives, 3);
    EXPECT_EQ(game_->trace, (Trace{"rewindMusic", "resumeMusic"}));
}

INSTANTIATE_TEST_SUITE_P(
    Interrupted, EscapeThenPlayTest, ::testing::ValuesIn(kEscapeCases),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// Feeding starts in the very tick of a footprint alarm; the alarm wins, and the path through fade,
// caught screen and respawn must drop the feeding.
TEST_F(GameFlowTest, AFeedingReachedInTheTickOfAnAlarmEndsWithTheRespawn)
{
    santaAboutToFeed(*game_, 0);
    footprintBesidePenguin(25);
    game_->tick();
    ASSERT_EQ(gameState, STATE_SPOTTED);
    for (int state : {STATE_SPOTTED_FADE, STATE_CAUGHT_FOOTSTEPS, STATE_PLAYING}) {
        ticksUntilState(*game_, state);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_FALSE(gSanta->feeding);
    EXPECT_EQ(gSanta->dolphinTicks, 0);
    game_->clearTrace();
    // No state change in 400 ticks and no sound: nothing of the feeding fires after the respawn.
    EXPECT_EQ(game_->ticksUntilStateChanges(400), INT_MAX);
    EXPECT_TRUE(game_->trace.empty());
}

// --- the camera's last step -----------------------------------------------------------------

// The snowfall moves every flake by the camera's step of the tick; where the camera stands
// still a flake only falls and drifts.
void expectSnowOnlyFallsAndDrifts(const std::function<void()>& oneTick)
{
    // Positions before the tick, by index; flakes keep their order, so index i is the same flake
    // afterwards.
    std::vector<float> xs, ys;
    for (_Snowflake* f : gSnowflakeSystem->flakes) {
        xs.push_back(f->x);
        ys.push_back(f->y);
    }
    oneTick();
    // Flakes may be added, never removed.
    ASSERT_GE(gSnowflakeSystem->flakes.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        const _Snowflake* f = gSnowflakeSystem->flakes[i];
        if (ys[i] > 700) continue;  // may start again above the window
        // Each change must equal the flake's own fall and drift, so no camera step is added.
        EXPECT_NEAR(f->y - ys[i], f->fallSpeed, 1e-3) << "flake " << i;
        EXPECT_NEAR(f->x - xs[i], f->drift, 1e-3) << "flake " << i;
    }
}

TEST_F(GameFlowTest, EscapeWhileTheCameraScrollsLeavesTheTitleSnowFalling)
{
    // East of the start the way is open: the camera follows him once he leaves its band.
    game_->keyDown(ALLEGRO_KEY_RIGHT);
    int ticks = 0;
    while (gMap->scrollDeltaX == 0 && gMap->scrollDeltaY == 0 && ticks++ < 300) game_->tick();
    ASSERT_LT(ticks, 300) << "the camera never moved";
    game_->keyDown(ALLEGRO_KEY_ESCAPE);
    // One timer tick of the title must not move the snow by the last camera step taken in play.
    enterStartScreen();
    int result = 0;
    expectSnowOnlyFallsAndDrifts(
        [&] { startScreenHandleEvent(testsupport::keyEvent(ALLEGRO_EVENT_TIMER, 0), &result); });
}

TEST_F(GameFlowTest, FeedingStartedWhileTheCameraSlidesHoldsTheSnowStill)
{
    santaAboutToFeed(*game_, 0);
    // Santa slides against the right of the camera's band: the camera follows him.
    ASSERT_GT(gMap->scrollX, 660 - gSanta->x);
    // Moves camera and Santa by the same amount, so his world position and the feeding cell stay
    // the same.
    gMap->scrollX -= 660 - gSanta->x;
    gSanta->x = 660;
    // Drifting right against the band's edge makes the camera follow him during the tick that
    // starts feeding.
    gSanta->vx = 0.5f;
    game_->tick();
    ASSERT_EQ(gameState, STATE_FEEDING);
    // Once feeding, the camera holds still, so the snow only falls and drifts.
    expectSnowOnlyFallsAndDrifts([&] { game_->tick(); });
}

TEST_F(GameFlowTest, LosingFocusWithSpaceHeldLowersTheFish)
{
    game_->keyDown(ALLEGRO_KEY_SPACE);
    game_->ticks(5);
    ASSERT_EQ(gSanta->animMode, SANTA_HOLDING_FISH);
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
    handleEvent(event);
    EXPECT_EQ(gSanta->animMode, SANTA_IDLE);
    // The next arrow is heard, as after a real release of Space, once play goes on.
    game_->keyDown(ALLEGRO_KEY_RIGHT);
    game_->ticks(10);
    // An arrow pressed while paused must not move him until play resumes.
    EXPECT_EQ(gSanta->vx, 0) << "walked while paused";
    game_->keyDown(ALLEGRO_KEY_P);
    game_->keyUp(ALLEGRO_KEY_P);
    game_->ticks(10);
    EXPECT_GT(gSanta->vx, 0);
    EXPECT_EQ(gSanta->animMode, SANTA_RUNNING);
}

// While paused the picture holds: keys and a lost focus change nothing drawn. On resuming,
// the keys held then act as held, and those let go meanwhile as let go.
TEST_F(GameFlowTest, KeysWhilePausedWaitForPlayToResume)
{
    struct Step {
        unsigned type;
        int key;
    };
    // Only the event types are used; each step's key comes from press and release.
    const Step down = {ALLEGRO_EVENT_KEY_DOWN, 0}, up = {ALLEGRO_EVENT_KEY_UP, 0};
    auto press = [&](int key) { return Step{down.type, key}; };
    auto release = [&](int key) { return Step{up.type, key}; };
    const Step focusLost = {ALLEGRO_EVENT_DISPLAY_SWITCH_OUT, 0};
    struct Case {
        const char* name;
        std::vector<Step> before, paused;
        // anim, facing and walking are what must hold after resuming, walking as -1, 0 or 1 for
        // the sign of vx.
        int anim;     // on resuming
        int facing;   // facingLeft on resuming
        int walking;  // the sign of vx a few ticks after
    };
    const Case cases[] = {
        {"space pressed", {}, {press(ALLEGRO_KEY_SPACE)}, SANTA_HOLDING_FISH, 0, 0},
        {"arrow pressed", {}, {press(ALLEGRO_KEY_LEFT)}, SANTA_RUNNING, 1, -1},
        {"space let go", {press(ALLEGRO_KEY_SPACE)}, {release(ALLEGRO_KEY_SPACE)}, SANTA_IDLE, 0, 0},
        {"focus lost, space held", {press(ALLEGRO_KEY_SPACE)}, {focusLost}, SANTA_IDLE, 0, 0},
        {"arrow held throughout", {press(ALLEGRO_KEY_RIGHT)}, {}, SANTA_RUNNING, 0, 1},
        {"arrow let go", {press(ALLEGRO_KEY_RIGHT)}, {release(ALLEGRO_KEY_RIGHT)}, SANTA_IDLE, 0, 0},
        {"focus lost, then the other arrow",
         {press(ALLEGRO_KEY_RIGHT)}, {focusLost, press(ALLEGRO_KEY_LEFT)}, SANTA_RUNNING, 1, -1},
    };
    auto play = [&](const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            ALLEGRO_EVENT event = testsupport::keyEvent(step.type, step.key);
            handleEvent(event);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with Santa placed again, all keys released, stopped and facing right.
        game_->placeSantaAtWorld(1300, 700);
        gSanta->releaseKeys();
        gSanta->stop();
        gSanta->facingLeft = 0;
        game_->ticks(2);
        play(c.before);
        game_->ticks(3);
        game_->keyDown(ALLEGRO_KEY_P);
        game_->keyUp(ALLEGRO_KEY_P);
        ASSERT_TRUE(gSystem->paused);
        // The picture when paused; nothing done during the pause may change it.
        const int anim = gSanta->animMode, facing = gSanta->facingLeft;
        play(c.paused);
        game_->ticks(5);
        EXPECT_EQ(gSanta->animMode, anim) << "the paused picture changed";
        EXPECT_EQ(gSanta->facingLeft, facing) << "the paused picture changed";
        game_->keyDown(ALLEGRO_KEY_P);
        game_->keyUp(ALLEGRO_KEY_P);
        ASSERT_FALSE(gSystem->paused);
        // On resume the keys held then act at once: the fish is held out or Santa runs, facing the
        // way of the arrow.
        EXPECT_EQ(gSanta->animMode, c.anim);
        EXPECT_EQ(gSanta->facingLeft, c.facing);
        game_->ticks(10);
        // The sign of vx after 10 ticks shows which way, if any, he walks.
        EXPECT_EQ(gSanta->vx > 0 ? 1 : gSanta->vx < 0 ? -1 : 0, c.walking);
        // Let go of everything for the next case.
        gSanta->releaseKeys();
    }
}

TEST_F(GameFlowTest, LosingFocusWhileFeedingChangesNothing)
{
    santaAboutToFeed(*game_, 0);
    game_->tick();
    ASSERT_EQ(gameState, STATE_FEEDING);
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
    handleEvent(event);
    // While feeding a lost focus keeps the fish held out, and feeding still ends after its 300
    // ticks.
    EXPECT_EQ(gSanta->animMode, SANTA_HOLDING_FISH);
    EXPECT_EQ(game_->ticksUntilStateChanges(400), 300);
    EXPECT_EQ(gameState, STATE_DOLPHIN_THANKS);
}

}  // namespace
