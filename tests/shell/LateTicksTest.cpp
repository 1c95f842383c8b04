// The real loops on the real timer's ticks: ticks that waited in the queue past
// STALE_TICK_SECONDS (the game thread held up) are dropped; a burst of a few ticks behind a slow
// frame runs every one. Last, the real game stopped and resumed, the longest hold-up of all.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/StaleTicks.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/GameRunner.h"

using namespace testsupport;

namespace {

class LateTicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<GameHarness>();
        al_init_user_event_source(&closer_);
        al_register_event_source(gSystem->eventQueue, &closer_);
    }
    void TearDown() override
    {
        al_stop_timer(gSystem->timer);
        al_unregister_event_source(gSystem->eventQueue, &closer_);
        al_destroy_user_event_source(&closer_);
        game_.reset();
    }

    // Lets the game timer run for `seconds` while nothing reads the queue, as a held-up game
    // thread does, or until it has queued `enough` ticks (a slow frame's few, not later than
    // any frame leaves them); returns the ticks it queued.
    static int queueTicks(double seconds, int enough = INT_MAX)
    {
        const int64_t before = al_get_timer_count(gSystem->timer);
        const auto queued = [before] {
            return static_cast<int>(al_get_timer_count(gSystem->timer) - before);
        };
        const double until = nowSeconds() + seconds;
        al_start_timer(gSystem->timer);
        while (nowSeconds() < until && queued() < enough) sleepSeconds(0.002);
        al_stop_timer(gSystem->timer);
        return queued();
    }

    // Queues the window's close behind what is queued, so a loop reads everything and ends.
    void queueClose()
    {
        ALLEGRO_EVENT close{};
        close.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
        al_emit_user_event(&closer_, &close, nullptr);
    }

    static int ticksRunSinceFullFade()
    {
        return static_cast<int>(std::lround((1.0f - gSystem->fade) / FADE_IN_STEP));
    }

    std::vector<std::string> stallLines() const
    {
        std::vector<std::string> found;
        for (const std::string& line : readLines(game_->folder() + "/GameLog.txt"))
            if (line.find("late ticks were dropped") != std::string::npos) found.push_back(line);
        return found;
    }

    std::unique_ptr<GameHarness> game_;
    ALLEGRO_EVENT_SOURCE closer_;
};

struct Stall {
    const char* what;
    double heldUp;      // the ticks queued while the game thread was held up...
    double waitedMore;  // ...then left waiting this much longer before the loop reads them
};
const Stall kStalls[] = {
    {"a slow frame: no stall", 0, 0},
    {"a stall of 0.6 s", 0.6, STALE_TICK_SECONDS + 0.05},
};

// Both loops, each given the stale ticks of a stall (if any), then a burst of a few fresh ones
// as a slow frame leaves behind: exactly the fresh ones run, and a stall is logged once.
TEST_F(LateTicks, StaleTicksAreDroppedAndEveryTickOfABurstRuns)
{
    for (const bool onTitle : {false, true}) {
        for (const Stall& stall : kStalls) {
            SCOPED_TRACE(testing::Message() << (onTitle ? "title, " : "play, ") << stall.what);
            al_flush_event_queue(gSystem->eventQueue);
            const size_t stallsBefore = stallLines().size();
            int stale = 0;
            if (stall.heldUp > 0) {
                stale = queueTicks(stall.heldUp);
                sleepSeconds(stall.waitedMore);
            }
            const int fresh = queueTicks(0.15, 4);
            ASSERT_GE(fresh, 2) << "the timer hardly ran";
            queueClose();

            if (onTitle) {
                gameState = STATE_START_SCREEN;
                runStartScreen();  // sets the fade to 1 on entry
            } else {
                gameState = STATE_PLAYING;
                gSystem->fade = 1;
                gSystem->running = true;
                runMainLoop();
            }
            al_stop_timer(gSystem->timer);  // the start screen starts it again
            EXPECT_FALSE(gSystem->running) << "the loop did not read up to the close";
            EXPECT_EQ(ticksRunSinceFullFade(), fresh) << stale << " stale ticks queued";
            const std::vector<std::string> stalls = stallLines();
            ASSERT_EQ(stalls.size(), stallsBefore + (stale > 0 ? 1 : 0));
            if (stale > 0) {
                EXPECT_EQ(stalls.back(), "Log:  The game was held up: " + std::to_string(stale) +
                                             " late ticks were dropped");
            }
        }
    }
}

// What the screen shows in area, as mean luminance; -1 if no screenshot could be taken.
struct Area {
    int x0, y0, x1, y1;
};
double screenLuminance(GameProcess& game, const std::string& name, const Area& area)
{
    const PictureFile picture = takeShot(game, name);
    if (!picture.loaded()) return -1;
    return picture.meanLuminance(area.x0, area.y0, area.x1, area.y1);
}

// Stopped (Ctrl+Z) while the title or the level fades in, and resumed (fg) seconds later, the
// game goes on where it stopped: the fade is still under way just after, and ends later. Run,
// the missed ticks would finish the fade in the moment after the resumption.
TEST(GameRun, AStoppedAndResumedGameDoesNotFastForward)
{
    struct Case {
        bool inPlay;
        Area area;  // the title picture; the level below the HUD
    } cases[] = {{false, {133, 175, 1147, 319}}, {true, {0, 100, 1280, 720}}};
    const double kStopped = 4.0;  // more than the 200 ticks of a fade
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inPlay ? "in play" : "on the title");
        GameStage stage("stopped");
        ASSERT_TRUE(stage.ready()) << stage.why();
        const auto game = stage.start();
        ASSERT_TRUE(game);
        if (c.inPlay) {
            sleepSeconds(4.0);  // the title's fade, then Play: the level fades in
            game->key("space");
        }
        sleepSeconds(0.3);
        // A slow first frame may have cost a few ticks already; this stall's line comes after.
        const size_t linesBefore = readLines(stage.folder() + "/GameLog.txt").size();
        game->signal(SIGSTOP);
        sleepSeconds(kStopped);
        game->signal(SIGCONT);
        sleepSeconds(0.4);
        const std::string name = c.inPlay ? "resumed_play" : "resumed_title";
        const double justAfter = screenLuminance(*game, name, c.area);
        sleepSeconds(4.0);
        const double later = screenLuminance(*game, name + "_later", c.area);
        ASSERT_GE(justAfter, 0);
        ASSERT_GT(later, 10) << "the fade never ended";
        EXPECT_LT(justAfter, 0.6 * later)
            << "the fade had ended just after the game was resumed: it ran the stopped time";
        ASSERT_TRUE(game->closeWindow());
        const ChildResult result = game->wait(10);
        EXPECT_EQ(result.status, 0);
        // One line for the one stall, with most of its ticks. (On a busy machine a frame
        // slower than the bound is a stall of its own, of a few ticks.)
        const std::vector<std::string> log = readLines(stage.folder() + "/GameLog.txt");
        const int missed = static_cast<int>(kStopped * 60);
        const std::string held = "held up: ";
        std::vector<int> longStalls;
        for (size_t i = linesBefore; i < log.size(); ++i) {
            const size_t at = log[i].find(held);
            if (at == std::string::npos) continue;
            const int dropped = std::atoi(log[i].c_str() + at + held.size());
            if (dropped > missed / 2) longStalls.push_back(dropped);
        }
        ASSERT_EQ(longStalls.size(), 1u) << testing::PrintToString(log);
        EXPECT_LT(longStalls[0], missed * 3 / 2);
        if (!HasFailure()) removeFolder(stage.folder());
    }
}

}  // namespace
