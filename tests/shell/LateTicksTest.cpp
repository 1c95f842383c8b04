// The real loops on the real timer's ticks: ticks that waited in the queue past
// STALE_TICK_SECONDS (the game thread held up) are dropped; a burst of a few ticks behind a slow
// frame runs every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/StaleTicks.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/GameHarness.h"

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

}  // namespace
