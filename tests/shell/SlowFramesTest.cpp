#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/SnowflakeSystem.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PictureFile.h"
#include "support/PlayScript.h"

using namespace testsupport;

namespace {

// The game as a slow machine runs it: every frame takes FRAME_SECONDS, the snowfall's timers
// count meanwhile, and the ticks that came due run back to back before the next frame. The
// test is the clock, so the run takes no real time.
constexpr double FRAME_SECONDS = 0.1;  // 10 frames a second, as without a GPU

class SlowFrames {
public:
    explicit SlowFrames(GameHarness& game) : game_(game) {}

    // Returns the ticks run.
    int frame()
    {
        now_ += FRAME_SECONDS;
        ALLEGRO_TIMER* shift = gSnowflakeSystem->timerShift;
        al_set_timer_count(shift, al_get_timer_count(shift) +
                                      std::lround(FRAME_SECONDS / al_get_timer_speed(shift)));
        // The weather timer counts once a period; a new period, set when the snowfall reads
        // the count, runs on from that expiry.
        ALLEGRO_TIMER* change = gSnowflakeSystem->timerChange;
        sinceChange_ += FRAME_SECONDS;
        if (sinceChange_ >= al_get_timer_speed(change)) {
            sinceChange_ -= al_get_timer_speed(change);
            al_set_timer_count(change, al_get_timer_count(change) + 1);
        }
        const int due = static_cast<int>(now_ / GAME_TICK_SECONDS) - ticks_;
        for (int i = 0; i < due; ++i) game_.tick();
        ticks_ += due;
        return due;
    }

private:
    GameHarness& game_;
    double now_ = 0;
    double sinceChange_ = 0;
    int ticks_ = 0;
};

// The window's mean grey level, 0 to 255.
double windowGrey()
{
    const PictureFile window = readBitmap(al_get_backbuffer(gSystem->display));
    double sum = 0;
    for (size_t i = 0; i < window.rgba.size(); i += 4)
        sum += (window.rgba[i] + window.rgba[i + 1] + window.rgba[i + 2]) / 3.0;
    return sum / static_cast<double>(window.rgba.size() / 4);
}

// Santa stands at his start while the weather changes by itself, ten frames a second. The
// ticks of each frame come in a burst, and the snow must still thicken by one flake a tick:
// the first heavy snow brings the night before the weather turns back.
TEST(SlowFrames, NightFallsInTheFirstHeavySnow)
{
    GameHarness game;  // the snowfall's timers stopped: the slow clock below runs them
    choosePlay();
    SlowFrames frames(game);
    while (gSystem->fade > 0) frames.frame();
    drawFrame();
    const double dayGrey = windowGrey();

    // From the end of the frame in which the weather turned to heavy snow.
    int countAtTurn = -1, ticksSince = 0, peak = 0;
    double heavySeconds = 0;
    for (double t = 0; t < 60 && peak < 1050; t += FRAME_SECONDS) {
        const bool wasHeavy = gSnowflakeSystem->targetCount == 1050;
        const int ticks = frames.frame();
        ASSERT_EQ(gameState, STATE_PLAYING) << "at " << t << " s";
        const bool heavy = gSnowflakeSystem->targetCount == 1050;
        if (heavy && !wasHeavy) {
            countAtTurn = gSnowflakeSystem->count();
        } else if (heavy) {
            ticksSince += ticks;
            heavySeconds += FRAME_SECONDS;
        } else if (countAtTurn >= 0) {
            break;  // the weather turned back
        }
        if (heavy) peak = std::max(peak, gSnowflakeSystem->count());
    }
    ASSERT_GE(countAtTurn, 0) << "the weather never turned to heavy snow";
    SCOPED_TRACE(testing::Message() << "heavy snow from " << countAtTurn << " flakes, for "
                                    << heavySeconds << " s");
    EXPECT_EQ(peak, std::min(1050, countAtTurn + ticksSince));
    // Night: daylight at most 0.3 of 3. Even the shortest heavy snow (15 s) brings it, from
    // the light snow's 100 flakes.
    EXPECT_GE(peak, 945);
    // The window at night: dark, even under the thickest snow.
    drawFrame();
    const double nightGrey = windowGrey();
    EXPECT_LT(nightGrey, 0.65 * dayGrey) << "day " << dayGrey << ", night " << nightGrey;
}

}  // namespace
