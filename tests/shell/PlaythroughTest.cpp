/*
 * Runs recorded key scripts through the real game on the shipped level, then checks which states
 * the game passed through and which sound calls it made. Each Playthrough pairs a script name with
 * the exact list of state changes it expects, a number of ticks to keep running after the script's
 * last event, and a check of the final globals and the call trace. The test reads the script and
 * builds a harness with moving snow. It starts play through choosePlay, plays the events and the
 * extra ticks, and compares the states before running the check. A separate test feeds malformed
 * lines to readScript and expects each one to throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PlayScript.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

// Recorded playthroughs on the shipped level, fed tick by tick through the real game: the
// scripts in playthroughs/ were recorded from the routes beside them by tools/playtest.
struct Playthrough {
    const char* script;
    std::vector<int> states;  // every state the game passes through, in order
    int extraTicks;           // ticks to keep playing after the script's last key
    // Called while the harness still exists, so the globals it reads still hold the state at the
    // end of the run.
    std::function<void(const std::vector<std::string>& trace)> check;
};

// Lets gtest print a parameter by its script name rather than as raw bytes.
void PrintTo(const Playthrough& p, std::ostream* os) { *os << p.script; }

// Counts exact matches only; a trace holding "playSuccess" twice gives 2.
int count(const std::vector<std::string>& trace, const std::string& call)
{
    return static_cast<int>(std::count(trace.begin(), trace.end(), call));
}

// The position and unscrolled map that the footprints, seen and sea cases expect after a catch or
// a lost life.
void expectBackAtTheStart()
{
    EXPECT_EQ(gSanta->x, 500);
    EXPECT_EQ(gSanta->y, 180);
    EXPECT_EQ(gMap->scrollX, 0);
    EXPECT_EQ(gMap->scrollY, 0);
}

// Each states list must match the changes reported by playScript entry for entry, so an extra or
// missing change fails the case.
const Playthrough kPlaythroughs[] = {
    {"victory",
     {STATE_PLAYING, STATE_FEEDING, STATE_DOLPHIN_THANKS, STATE_DOLPHIN_SAVED, STATE_PLAYING,
      STATE_FEEDING, STATE_DOLPHIN_THANKS, STATE_DOLPHIN_SAVED, STATE_VICTORY, STATE_START_SCREEN},
     700,
     [](const std::vector<std::string>& trace) {
         EXPECT_EQ(gSanta->dolphinIndex, 0);
         EXPECT_EQ(gSanta->fish, 3);
         EXPECT_EQ(gSanta->lives, 3);
         EXPECT_EQ(count(trace, "playSuccess"), 2);
         EXPECT_EQ(count(trace, "playDolphinSpeak"), 2);
         EXPECT_EQ(count(trace, "playVictory"), 1);
         EXPECT_EQ(count(trace, "playPeng"), 0);
         EXPECT_EQ(count(trace, "playLose"), 0);
         EXPECT_EQ(trace.back(), "playVictory");
     }},
    {"footprints",
     {STATE_PLAYING, STATE_SPOTTED, STATE_SPOTTED_FADE, STATE_CAUGHT_FOOTSTEPS, STATE_PLAYING},
     600,
     [](const std::vector<std::string>& trace) {
         EXPECT_EQ(gPenguinSystem->alarmKind, 2);
         EXPECT_EQ(gSanta->fish, 2);
         EXPECT_STREQ(gSanta->fishText, "x2");
         EXPECT_EQ(gSanta->lives, 3);
         EXPECT_TRUE(gSanta->footsteps.empty());
         expectBackAtTheStart();
         // Compares the whole trace in order, so any sound call besides these six fails, as does
         // any reordering.
         EXPECT_EQ(trace, (std::vector<std::string>{"rewindMusic", "resumeMusic", "pauseMusic",
                                                    "playPeng", "stopPeng", "resumeMusic"}));
     }},
    {"seen",
     {STATE_PLAYING, STATE_SPOTTED, STATE_SPOTTED_FADE, STATE_CAUGHT_SEEN, STATE_PLAYING},
     600,
     [](const std::vector<std::string>&) {
         EXPECT_EQ(gPenguinSystem->alarmKind, 1);
         EXPECT_EQ(gSanta->fish, 2);
         expectBackAtTheStart();
         for (_Penguin* p : gPenguinSystem->penguins) EXPECT_NE(p->patrolPhase, 10);
     }},
    {"sea",
     {STATE_PLAYING, STATE_FREEZING, STATE_LOST_LIFE, STATE_PLAYING},
     600,
     [](const std::vector<std::string>& trace) {
         EXPECT_EQ(gSanta->lives, 2);
         EXPECT_STREQ(gSanta->livesText, "x2");
         EXPECT_EQ(gSanta->fish, 3);
         EXPECT_FALSE(gSanta->inSea);
         EXPECT_EQ(gSanta->freezeLevel, 0);
         expectBackAtTheStart();
         EXPECT_EQ(trace, (std::vector<std::string>{"rewindMusic", "resumeMusic", "pauseMusic",
                                                    "playLose", "resumeMusic"}));
     }},
    {"out_of_fish",
     {STATE_PLAYING, STATE_SPOTTED, STATE_SPOTTED_FADE, STATE_CAUGHT_SEEN, STATE_PLAYING,
      STATE_SPOTTED, STATE_SPOTTED_FADE, STATE_CAUGHT_SEEN, STATE_PLAYING, STATE_SPOTTED,
      STATE_SPOTTED_FADE, STATE_CAUGHT_SEEN, STATE_OUT_OF_FISH, STATE_START_SCREEN},
     1000,
     [](const std::vector<std::string>& trace) {
         EXPECT_EQ(gSanta->fish, 0);
         EXPECT_EQ(gSanta->lives, 3);
         EXPECT_EQ(count(trace, "resumeMusic"), 3);  // Play, and after the first two catches
     }},
    {"out_of_lives",
     {STATE_PLAYING, STATE_FREEZING, STATE_LOST_LIFE, STATE_PLAYING, STATE_FREEZING,
      STATE_LOST_LIFE, STATE_PLAYING, STATE_FREEZING, STATE_LOST_LIFE, STATE_OUT_OF_LIVES,
      STATE_START_SCREEN},
     1000,
     [](const std::vector<std::string>&) {
         EXPECT_EQ(gSanta->lives, 0);
         EXPECT_STREQ(gSanta->livesText, "x0");
     }},
};

class PlaythroughTest : public ::testing::TestWithParam<Playthrough> {};

TEST_P(PlaythroughTest, ReachesItsOutcome)
{
    const Playthrough& p = GetParam();
    const std::vector<ScriptEvent> events = readPlaythrough(p.script);
    ASSERT_FALSE(events.empty());

    GameHarness game;
    game.snowMoves = true;
    choosePlay();
    ASSERT_EQ(gameState, STATE_PLAYING);
    // Runs to the last event's tick plus extraTicks; a script ending at tick 900 with 700 extra
    // runs to tick 1600.
    const std::vector<StateChange> changes = playScript(game, events, events.back().tick + p.extraTicks);

    std::vector<int> states;
    for (const StateChange& c : changes) states.push_back(c.state);
    EXPECT_EQ(states, p.states);
    p.check(game.trace);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevel, PlaythroughTest, ::testing::ValuesIn(kPlaythroughs),
                         [](const ::testing::TestParamInfo<Playthrough>& info) {
                             // The script name becomes the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.script);
                         });

TEST(PlayScriptTest, RejectsMalformedScripts)
{
    const std::string path = ::testing::TempDir() + "bad.keys";
    // Each text follows a valid comment line and must make readScript throw; the last one lists
    // its ticks out of order (20, then 10).
    for (const char* text : {"10 down Jump\n", "10 press Left\n", "x down Left\n",
                             "20 down Left\n10 up Left\n"}) {
        std::ofstream(path) << "# a comment\n" << text;
        EXPECT_THROW(readScript(path), std::runtime_error) << text;
    }
    // The comment line and the blank line are skipped, which leaves exactly the two events.
    std::ofstream(path) << "# fine\n0 down Left\n\n5 up Left\n";
    EXPECT_EQ(readScript(path).size(), 2u);
}

}  // namespace
