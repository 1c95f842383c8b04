// Every state of the game flow crossed with what a player does in it (Escape then Play, the
// window losing focus, Space, an arrow, a pause), then idle play, with the game's rules checked
// after every tick. The states are reached by replaying the recorded playthroughs, so each is the
// state as play leaves it, not as a test would set it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "penguins/Penguin.h"
#include "penguins/PenguinSystem.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PlayScript.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

// The transitions a tick may make; Escape (any state to the start screen) is the player's.
const std::set<std::pair<int, int>> kTransitions = {
    {STATE_PLAYING, STATE_FEEDING},
    {STATE_PLAYING, STATE_FREEZING},
    {STATE_PLAYING, STATE_SPOTTED},
    {STATE_SPOTTED, STATE_SPOTTED_FADE},
    {STATE_SPOTTED_FADE, STATE_CAUGHT_FOOTSTEPS},
    {STATE_SPOTTED_FADE, STATE_CAUGHT_SEEN},
    {STATE_CAUGHT_FOOTSTEPS, STATE_PLAYING},
    {STATE_CAUGHT_SEEN, STATE_PLAYING},
    {STATE_CAUGHT_FOOTSTEPS, STATE_OUT_OF_FISH},
    {STATE_CAUGHT_SEEN, STATE_OUT_OF_FISH},
    {STATE_FREEZING, STATE_LOST_LIFE},
    {STATE_LOST_LIFE, STATE_PLAYING},
    {STATE_LOST_LIFE, STATE_OUT_OF_LIVES},
    {STATE_FEEDING, STATE_DOLPHIN_THANKS},
    {STATE_DOLPHIN_THANKS, STATE_DOLPHIN_SAVED},
    {STATE_DOLPHIN_SAVED, STATE_PLAYING},
    {STATE_DOLPHIN_SAVED, STATE_VICTORY},
    {STATE_OUT_OF_LIVES, STATE_START_SCREEN},
    {STATE_OUT_OF_FISH, STATE_START_SCREEN},
    {STATE_VICTORY, STATE_START_SCREEN},
};

// Reads the game after every tick or key and reports each broken rule once per kind.
class Rules {
public:
    // Keeps a reference to the harness whose sound-call trace heard() drains, so the harness must
    // live at least as long as these Rules.
    explicit Rules(GameHarness& game) : game_(game) {}

    // Play was chosen: a new game begins.
    void played()
    {
        // Resets the per-game counters and stores Santa's world position, scroll plus on-screen
        // offset, so afterTick can tell whether he moves during the idle window; heard() then
        // takes in the sound calls Play itself made.
        state_ = gameState;
        fedSincePlay_ = 0;
        ticksSincePlay_ = 0;
        playingFor_ = 0;
        stoodX_ = gMap->scrollX + gSanta->x;
        stoodY_ = gMap->scrollY + gSanta->y;
        heard();
    }

    void afterTick()
    {
        // Counted from played(); with idleAfterPlay at its default 0 the first tick already makes
        // 1 <= 0 false, so the idle checks below only apply once a test raises idleAfterPlay.
        ++ticksSincePlay_;
        const int from = state_, to = gameState;
        // state_ holds the state seen at the previous tick or event; afterEvent adopts a key's
        // change unchecked, which is how Escape to the start screen never reaches this table
        // check.
        if (from != to && !kTransitions.count({from, to})) fail("transition " + pair(from, to));
        if (from != to && ticksSincePlay_ <= idleAfterPlay &&
            (to == STATE_SPOTTED || to == STATE_FREEZING || to == STATE_FEEDING))
            fail("by itself after Play: " + pair(from, to));
        if (ticksSincePlay_ <= idleAfterPlay &&
            (gMap->scrollX + gSanta->x != stoodX_ || gMap->scrollY + gSanta->y != stoodY_))
            fail("Santa moves by himself after Play");
        // Checked only on the tick that enters feeding: dolphinIndex 0 must stand on cell code 10
        // and index 1 on code 11; any other pairing is reported with both numbers.
        if (from != STATE_FEEDING && to == STATE_FEEDING) {
            const int code = gSanta->cellCode(gMap);
            const bool atSought = (code == 10 && gSanta->dolphinIndex == 0) ||
                                  (code == 11 && gSanta->dolphinIndex == 1);
            if (!atSought)
                fail("fed the dolphin sought (" + std::to_string(gSanta->dolphinIndex) +
                     ") on cell code " + std::to_string(code));
        }
        // Counts completed feeds since the last Play, so after Escape then Play mid-game, a
        // victory still needs two new feeds, not ones from before.
        if (from == STATE_FEEDING && to == STATE_DOLPHIN_THANKS) ++fedSincePlay_;
        if (to == STATE_VICTORY && from != STATE_VICTORY && fedSincePlay_ < 2)
            fail("victory after " + std::to_string(fedSincePlay_) + " dolphins fed");
        // The mark shows over the penguin the camera goes to, from the alarm to its message's end.
        const bool alarmState = to == STATE_SPOTTED || to == STATE_SPOTTED_FADE ||
                                to == STATE_CAUGHT_FOOTSTEPS || to == STATE_CAUGHT_SEEN;
        // The marked penguin's position plus the fixed offsets 20 and 24 must match the alarm
        // point exactly, as floats compared for equality.
        const _Penguin* marked = gPenguinSystem->alarmPenguin;
        if (alarmState && !marked) fail("no penguin marked in state " + std::to_string(to));
        if (alarmState && marked &&
            (marked->x + 20 != gPenguinSystem->alarmX || marked->y + 24 != gPenguinSystem->alarmY))
            fail("the marked penguin is not the one the camera goes to");
        if (to == STATE_PLAYING && marked) fail("a penguin stays marked in play");
        if (to == STATE_PLAYING) {
            // Any penguin still in PATROL_ALARMED is one failure kind, however many penguins or
            // ticks break it, since fail() keeps each message once.
            for (const _Penguin* p : gPenguinSystem->penguins)
                if (p->patrolPhase == PATROL_ALARMED) fail("a penguin stays alarmed in play");
            // The world is seen again soon after the game (re)starts.
            if (++playingFor_ > 205 && gSystem->fade > 0) fail("the world stays dark in play");
        } else {
            // Leaving play resets the run, so the 205-tick allowance for the fade to clear starts
            // over each time play is entered again.
            playingFor_ = 0;
        }
        // Becomes the baseline the next tick's transition is compared against.
        state_ = to;
        heard();
    }

    // After a key or a lost focus: the sounds only.
    void afterEvent()
    {
        // The state a key or focus change leaves is adopted as the baseline without any transition
        // check.
        state_ = gameState;
        heard();
    }

    bool alarmSounds() const { return alarm_; }
    bool musicPlays() const { return music_; }
    // Whether the game's pause holds every sound.
    bool soundsHeld() const { return held_; }
    // The Escape cases set this to 400; during those ticks Santa must stay put and no spotting,
    // freezing or feeding may begin.
    int idleAfterPlay = 0;  // ticks after Play in which nothing may happen by itself
    // Each distinct message once, in the order first seen; the test asserts this empty both before
    // and after the action.
    std::vector<std::string> broken;

private:
    static std::string pair(int a, int b) { return std::to_string(a) + " -> " + std::to_string(b); }

    // Deduplicates by the whole message, so a rule broken every tick for 1500 ticks leaves one
    // entry, while messages carrying different state numbers count as different kinds.
    void fail(const std::string& rule)
    {
        if (std::find(broken.begin(), broken.end(), rule) == broken.end()) broken.push_back(rule);
    }

    // The sound calls since the last look; the alarm sounds exactly while the camera pans.
    void heard()
    {
        // Walks the trace in order; while held, only the five listed calls may appear, and each
        // flag follows its last matching call, so playPeng then stopPeng in one batch leaves the
        // alarm off.
        for (const std::string& call : game_.trace) {
            if (held_ && call != "resumeSounds" && call != "stopEffects" && call != "pauseMusic" &&
                call != "rewindMusic" && call != "stopPeng")
                fail("sound call while paused: " + call);
            if (call == "playPeng") alarm_ = true;
            if (call == "stopPeng") alarm_ = false;
            if (call == "resumeMusic") music_ = true;
            if (call == "pauseMusic") music_ = false;
            if (call == "pauseSounds") held_ = true;
            if (call == "resumeSounds") held_ = false;
        }
        // Covers leaving the pause without resumeSounds, as Escape while paused does: held_ is
        // dropped here, and any music or alarm still flagged on is a failure.
        if (held_ && !gSystem->paused) {
            // Leaving for the title un-pauses without letting any sound play on.
            held_ = false;
            if (music_ || alarm_) fail("a sound held by the pause plays on after it");
        }
        if (held_ != gSystem->paused) fail("the sounds are not held exactly while paused");
        // Clearing after each look means every call is judged exactly once, at the first look
        // after it was made.
        game_.clearTrace();
        // Compared with gameState itself rather than state_, so a look after a key event is
        // checked against the state that event left.
        if (alarm_ != (gameState == STATE_SPOTTED))
            fail(std::string("alarm ") + (alarm_ ? "sounds" : "silent") + " in state " +
                 std::to_string(gameState));
    }

    GameHarness& game_;
    // Start screen until played() overwrites it with the state Play leaves.
    int state_ = STATE_START_SCREEN;
    int fedSincePlay_ = 0;
    int ticksSincePlay_ = 0;
    int playingFor_ = 0;
    // World coordinates, the same sum afterTick compares against.
    float stoodX_ = 0, stoodY_ = 0;
    bool alarm_ = false;
    bool music_ = false;
    bool held_ = false;
};

// Everything a tick may change, to compare before and after a pause.
struct Snapshot {
    // Only what a tick could change is stored; comparison is exact, so a paused tick may alter no
    // value at all.
    int state, countdown, fish, lives;
    float fade, santaX, santaY, scrollX, scrollY, freezeLevel;
    double feedProgress;
    std::vector<float> penguins;  // x, y, frames and counters of each
    std::vector<float> flakes;    // x, y and size of each
    int targetCount;
    int64_t changeCount;

    // Penguins are flattened six values each and flakes three each in a fixed order, so a change
    // in count changes vector size and fails the comparison too.
    static Snapshot take()
    {
        Snapshot s{gameState,       gSystem->countdown, gSanta->fish,   gSanta->lives,
                   gSystem->fade,   gSanta->x,          gSanta->y,      gMap->scrollX,
                   gMap->scrollY,   gSanta->freezeLevel, gSanta->feedProgress, {}, {},
                   gSnowflakeSystem->targetCount, al_get_timer_count(gSnowflakeSystem->timerChange)};
        // The change timer's count is included so a timer still running during a pause shows up as
        // a difference.
        for (const _Penguin* p : gPenguinSystem->penguins)
            for (float v : {p->x, p->y, float(p->idleTicks), float(p->runTicks), float(p->waitTicks),
                            float(p->patrolPhase)})
                s.penguins.push_back(v);
        for (const _Snowflake* f : gSnowflakeSystem->flakes)
            for (float v : {f->x, f->y, f->size}) s.flakes.push_back(v);
        return s;
    }
    bool operator==(const Snapshot& o) const
    {
        return state == o.state && countdown == o.countdown && fish == o.fish && lives == o.lives &&
               fade == o.fade && santaX == o.santaX && santaY == o.santaY && scrollX == o.scrollX &&
               scrollY == o.scrollY && freezeLevel == o.freezeLevel &&
               feedProgress == o.feedProgress && penguins == o.penguins && flakes == o.flakes &&
               targetCount == o.targetCount && changeCount == o.changeCount;
    }
};

// Picks a point in a recording: the occurrence-th entry into state, then ticksIn ticks further on.
struct Moment {
    const char* playthrough;
    int state;
    int occurrence;  // 1 for the first time the playthrough enters the state
    int ticksIn;     // ticks into it
};

// Fourteen moments, each crossed with six actions by the instantiation below, giving 84 tests.
const Moment kMoments[] = {
    {"victory", STATE_PLAYING, 1, 150},        {"victory", STATE_FEEDING, 1, 100},
    {"victory", STATE_DOLPHIN_THANKS, 1, 100}, {"victory", STATE_DOLPHIN_SAVED, 1, 100},
    {"victory", STATE_FEEDING, 2, 100},        {"victory", STATE_VICTORY, 1, 100},
    {"footprints", STATE_SPOTTED, 1, 10},      {"footprints", STATE_SPOTTED_FADE, 1, 50},
    {"footprints", STATE_CAUGHT_FOOTSTEPS, 1, 100},
    {"seen", STATE_CAUGHT_SEEN, 1, 100},       {"sea", STATE_FREEZING, 1, 50},
    {"sea", STATE_LOST_LIFE, 1, 100},          {"out_of_fish", STATE_OUT_OF_FISH, 1, 100},
    {"out_of_lives", STATE_OUT_OF_LIVES, 1, 100},
};

// Found by googletest through argument-dependent lookup to print a parameter in failure messages.
void PrintTo(const Moment& m, std::ostream* os)
{
    *os << m.playthrough << ", state " << m.state << " #" << m.occurrence << " +" << m.ticksIn;
}

enum class Action { EscapeThenPlay, FocusLoss, Space, Arrow, Pause, PausedEscape };

// Also supplies the test-name suffix, so every name must stay letters only; the final return is
// reached only for a value outside the enum.
const char* actionName(Action a)
{
    switch (a) {
    case Action::EscapeThenPlay: return "escapeThenPlay";
    case Action::FocusLoss: return "focusLoss";
    case Action::Space: return "space";
    case Action::Arrow: return "arrow";
    case Action::Pause: return "pause";
    case Action::PausedEscape: return "pausedEscape";
    }
    return "";
}

void PrintTo(Action a, std::ostream* os) { *os << actionName(a); }

using Crossing = std::tuple<Moment, Action>;

class CrossingTest : public ::testing::TestWithParam<Crossing> {};

TEST_P(CrossingTest, KeepsTheRules)
{
    const Moment m = std::get<0>(GetParam());
    const Action action = std::get<1>(GetParam());
    // The recorded key events, replayed by tick number below.
    const std::vector<ScriptEvent> events = readPlaythrough(m.playthrough);
    GameHarness game;
    // Lets the snow move so the flake part of a Snapshot can actually differ across a pause.
    game.snowMoves = true;
    Rules rules(game);
    // Play is chosen before any replay, and played() takes that as the baseline for Santa's
    // position and the sounds.
    choosePlay();
    rules.played();

    // The playthrough, up to the moment.
    std::set<int> held;
    // held lists keys the script left down, so Space and Arrow can release them all before idling.
    size_t next = 0;
    int occurrences = 0, ticksIn = -1;
    // Stops once ticksIn reaches the target or after 8000 ticks; ticksIn stays -1 until the sought
    // entry.
    for (int tick = 0; tick < 8000 && ticksIn < m.ticksIn; ++tick) {
        // Every event stamped at or before this tick goes in before the tick runs, each followed
        // by a look at the sounds.
        for (; next < events.size() && events[next].tick <= tick; ++next) {
            const int code = keycodeOf(events[next].key);
            if (events[next].down) {
                game.keyDown(code);
                held.insert(code);
            } else {
                game.keyUp(code);
                held.erase(code);
            }
            rules.afterEvent();
        }
        const int before = gameState;
        game.tick();
        rules.afterTick();
        // Example: for feeding occurrence 2, the first entry only raises occurrences to 1; the
        // second sets ticksIn to 0, and 100 ticks later the loop ends. ticksIn keeps counting if
        // the state is left, which the next assertion catches.
        if (gameState == m.state && before != m.state && ++occurrences == m.occurrence) ticksIn = 0;
        else if (ticksIn >= 0) ++ticksIn;
    }
    ASSERT_EQ(gameState, m.state) << "the playthrough never stayed " << m.ticksIn << " ticks in it";
    // Requiring clean rules here means any later failure belongs to the action.
    ASSERT_TRUE(rules.broken.empty()) << "before the action: " << ::testing::PrintToString(rules.broken);

    // The action, then nothing but time.
    int idle = 1500;
    switch (action) {
    case Action::EscapeThenPlay: {
        // A key press with no release, handled entirely by the event.
        game.keyDown(ALLEGRO_KEY_ESCAPE);
        rules.afterEvent();
        EXPECT_EQ(gameState, STATE_START_SCREEN);
        EXPECT_FALSE(rules.alarmSounds());
        EXPECT_FALSE(rules.musicPlays());
        // Keys the player lets go of while the title shows never reach Santa.
        const std::vector<std::string> heard = visitStartScreen(game, 60);
        EXPECT_TRUE(heard.empty()) << "the start screen is silent: " << ::testing::PrintToString(heard);
        ASSERT_EQ(gameState, STATE_PLAYING);
        rules.played();
        // Both the idle window and the idle run become 400 ticks, so the whole run after the new
        // Play is checked for standing still.
        rules.idleAfterPlay = idle = 400;
        break;
    }
    case Action::FocusLoss: {
        // Read before the event, since the event itself may change the paused flag.
        const bool inPlay = gameState == STATE_PLAYING;
        ALLEGRO_EVENT event{};
        event.type = ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
        handleEvent(event);
        rules.afterEvent();
        // Play waits for the player; every other state goes on by itself as before.
        EXPECT_EQ(gSystem->paused, inPlay);
        if (inPlay) {
            // A hundred ticks must leave every snapshot value as it was; P then ends the pause.
            const Snapshot before = Snapshot::take();
            game.ticks(100);
            EXPECT_TRUE(Snapshot::take() == before) << "a tick changed the paused game";
            game.keyDown(ALLEGRO_KEY_P);
            game.keyUp(ALLEGRO_KEY_P);
            rules.afterEvent();
            EXPECT_FALSE(gSystem->paused);
        }
        break;
    }
    case Action::Pause: {
        // The weather's timers run as at the real rates: a pause must hold them too.
        al_start_timer(gSnowflakeSystem->timerChange);
        game.keyDown(ALLEGRO_KEY_P);
        game.keyUp(ALLEGRO_KEY_P);
        rules.afterEvent();
        ASSERT_TRUE(gSystem->paused);
        EXPECT_TRUE(rules.soundsHeld());
        EXPECT_FALSE(al_get_timer_started(gSnowflakeSystem->timerChange));
        const Snapshot before = Snapshot::take();
        // afterEvent rather than afterTick, so paused ticks count neither toward transitions nor
        // toward the fade allowance.
        for (int i = 0; i < 300; ++i) {
            game.tick();
            rules.afterEvent();
        }
        EXPECT_TRUE(Snapshot::take() == before) << "a tick changed the paused game";
        const bool music = rules.musicPlays(), alarm = rules.alarmSounds();
        // Resumed with the Pause key rather than P, so both keys must toggle.
        game.keyDown(ALLEGRO_KEY_PAUSE);
        game.keyUp(ALLEGRO_KEY_PAUSE);
        rules.afterEvent();
        EXPECT_FALSE(gSystem->paused);
        EXPECT_FALSE(rules.soundsHeld());
        // Music and alarm must come back exactly as they were before the pause.
        EXPECT_EQ(rules.musicPlays(), music);
        EXPECT_EQ(rules.alarmSounds(), alarm);
        EXPECT_TRUE(al_get_timer_started(gSnowflakeSystem->timerChange));
        al_stop_timer(gSnowflakeSystem->timerChange);
        al_set_timer_count(gSnowflakeSystem->timerChange, 0);
        break;
    }
    case Action::PausedEscape: {
        // Escape while paused must leave the pause as well as the game; heard() covers the lack of
        // resumeSounds.
        game.keyDown(ALLEGRO_KEY_P);
        game.keyUp(ALLEGRO_KEY_P);
        rules.afterEvent();
        game.keyDown(ALLEGRO_KEY_ESCAPE);
        rules.afterEvent();
        EXPECT_EQ(gameState, STATE_START_SCREEN);
        EXPECT_FALSE(gSystem->paused);
        EXPECT_FALSE(rules.alarmSounds());
        EXPECT_FALSE(rules.musicPlays());
        const std::vector<std::string> heard = visitStartScreen(game, 60);
        EXPECT_TRUE(heard.empty()) << "the start screen is silent: " << ::testing::PrintToString(heard);
        ASSERT_EQ(gameState, STATE_PLAYING);
        rules.played();
        rules.idleAfterPlay = idle = 400;
        break;
    }
    case Action::Space:
    case Action::Arrow: {
        // The up arrow stands for every arrow.
        const int key = action == Action::Space ? ALLEGRO_KEY_SPACE : ALLEGRO_KEY_UP;
        game.keyDown(key);
        rules.afterEvent();
        // Five ticks with the key held, each checked like any other tick.
        for (int i = 0; i < 5; ++i) {
            game.tick();
            rules.afterTick();
        }
        game.keyUp(key);
        // The player lets go of everything.
        for (int code : held) game.keyUp(code);
        rules.afterEvent();
        break;
    }
    }
    // End states move to the start screen by themselves, so the run stops there instead of idling
    // on the title.
    for (int t = 0; t < idle && gameState != STATE_START_SCREEN; ++t) {
        game.tick();
        rules.afterTick();
    }
    EXPECT_TRUE(rules.broken.empty()) << ::testing::PrintToString(rules.broken);
    // Fish and lives must never be driven below zero by any crossing.
    EXPECT_GE(gSanta->fish, 0);
    EXPECT_GE(gSanta->lives, 0);
}

// The occurrence tells the two victory feeding moments apart; ticksIn is not part of the name.
std::string crossingName(const ::testing::TestParamInfo<Crossing>& info)
{
    const Moment& m = std::get<0>(info.param);
    std::ostringstream name;
    name << m.playthrough << "_state" << m.state << "_" << m.occurrence << "_"
         << actionName(std::get<1>(info.param));
    return name.str();
}

// Combine takes every moment with every action, and crossingName labels each pair.
INSTANTIATE_TEST_SUITE_P(Playthroughs, CrossingTest,
                         ::testing::Combine(::testing::ValuesIn(kMoments),
                                            ::testing::Values(Action::EscapeThenPlay,
                                                              Action::FocusLoss, Action::Space,
                                                              Action::Arrow, Action::Pause,
                                                              Action::PausedEscape)),
                         crossingName);

}  // namespace
