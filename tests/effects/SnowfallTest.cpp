/*
 * Tests the snowflake system through its public fields. The fixture writes a white 16x15 sprite
 * into a temporary work folder, then builds a _SnowflakeSystem and stops and zeroes both of its
 * timers. Before each update, the test sets timerShift's count to decide whether shift time has
 * passed, and sets timerChange's count to decide whether the weather turns. The tests cover the
 * starting flakes, thinning and growing toward targetCount, the bottom edge and recycling, drift,
 * camera scroll, the size bonus, drawing into a memory bitmap, and a child process that ends when
 * the sprite file is missing.
 */
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EffectsFixtures.h"
#include "effects/SnowflakeSystem.h"
#include "world/Map.h"

using namespace effects_test;

namespace {

// True when value lies within [from, to] (with 1e-4 slack) and is a whole number of steps from
// `from`. For example, 2.6 with from 2 and step 0.2 gives 3.0 steps and passes, while 2.7 gives
// 3.5 steps and fails.
bool isStepOf(float value, float from, float to, float step)
{
    if (value < from - 1e-4f || value > to + 1e-4f) return false;
    const float steps = (value - from) / step;
    return std::fabs(steps - std::round(steps)) < 1e-3f;
}

// Exact comparison with floor: 3.0 and -2.0 pass, 2.5 fails.
bool isWhole(float value) { return value == std::floor(value); }

// The snowfall with both timers stopped, so each test decides what they have counted.
class SnowfallTest : public ::testing::Test {
protected:
    // The current folder is saved before the work folder exists, so TearDown can check it was
    // restored.
    void SetUp() override
    {
        oldFolder = std::filesystem::current_path().string();
        startAllegro();
        work = std::make_unique<TempWorkFolder>("snow");
        folder = work->path();
        // The sprite must exist before the system is constructed, because the constructor loads
        // it; the sprite test shows that a missing file ends the process.
        ASSERT_TRUE(savePng(folder + "/gfx/snowflake.png", 16, 15, al_map_rgb(255, 255, 255)));
        // Bitmaps made after this call are memory bitmaps, so the sprite and the test window need
        // no display.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        snow = new _SnowflakeSystem();
        // With both timers stopped and at zero, a count changes only where a test sets it.
        al_stop_timer(snow->timerShift);
        al_stop_timer(snow->timerChange);
        al_set_timer_count(snow->timerShift, 0);
        al_set_timer_count(snow->timerChange, 0);
    }

    // The system is deleted before the work folder is released; afterwards, the current folder
    // must match the one saved in SetUp.
    void TearDown() override
    {
        delete snow;
        work.reset();
        EXPECT_EQ(std::filesystem::current_path().string(), oldFolder);
    }

    // One game tick; shiftCount is what timerShift has counted (0: it has not started
    // counting yet, and the count holds).
    void tick(int shiftCount = 4)
    {
        // The count is set anew before every update, so each tick sees exactly shiftCount whatever
        // the previous update left in the timer.
        al_set_timer_count(snow->timerShift, shiftCount);
        snow->update(&map);
    }

    // Replaces every flake by n still flakes in the middle of the window.
    void keepStillFlakes(int n)
    {
        // The vector holds raw pointers made with new, so they are deleted before the list is
        // cleared.
        for (_Snowflake* flake : snow->flakes) delete flake;
        snow->flakes.clear();
        for (int i = 0; i < n; ++i) {
            // x runs over 100 to 1099 and y sits at 300; with no fall speed or drift, these flakes
            // stay well inside the window and never reach the bottom edge.
            _Snowflake* flake = new _Snowflake(100.0f + i % 1000, 300, 5);
            flake->fallSpeed = 0;
            flake->drift = 0;
            snow->flakes.push_back(flake);
        }
    }

    // Builds on keepStillFlakes(1) and overwrites its fields, so the returned flake is the only
    // one in the list.
    _Snowflake* onlyFlake(float x, float y, float fallSpeed, float drift, int driftDir)
    {
        keepStillFlakes(1);
        _Snowflake* flake = snow->flakes[0];
        flake->x = x;
        flake->y = y;
        flake->fallSpeed = fallSpeed;
        flake->drift = drift;
        flake->driftDir = driftDir;
        return flake;
    }

    std::unique_ptr<TempWorkFolder> work;
    std::string folder;
    std::string oldFolder;
    _SnowflakeSystem* snow = nullptr;
    // Passed to every update; its scrollDeltaX and scrollDeltaY are read as the camera's movement
    // for that tick.
    _Map map;
};

// New flakes spread over x -600 to 1879, wider than the 1280-pixel window, and over every row from
// 0 to 719. Sizes span every whole value from 4 to 11.
TEST_F(SnowfallTest, StartsWith400FlakesSpreadOverTheWindowAndALightTarget)
{
    EXPECT_EQ(snow->targetCount, 100);
    ASSERT_EQ(snow->count(), 400);
    ASSERT_NE(snow->sprite, nullptr);
    int smallest = 99, largest = 0;
    for (const _Snowflake* flake : snow->flakes) {
        EXPECT_TRUE(isStepOf(flake->x, -600, 1879, 1)) << flake->x;
        EXPECT_TRUE(isStepOf(flake->y, 0, 719, 1)) << flake->y;
        EXPECT_TRUE(isStepOf(flake->size, 4, 11, 1)) << flake->size;
        EXPECT_TRUE(isStepOf(flake->fallSpeed, 2.0f, 5.0f, 0.2f)) << flake->fallSpeed;
        EXPECT_TRUE(isStepOf(flake->drift, -2, 1, 1)) << flake->drift;
        EXPECT_EQ(flake->driftDir, DRIFT_RIGHT);
        smallest = std::min(smallest, static_cast<int>(flake->size));
        largest = std::max(largest, static_cast<int>(flake->size));
    }
    EXPECT_EQ(smallest, 4);
    EXPECT_EQ(largest, 11);
}

// Runs without the fixture, so the timers are seen as the constructor leaves them. Five
// constructions check that the change period always falls in 15 to 29 whole seconds, while the
// shift timer counts 240 times a second.
TEST(SnowfallTimers, BothRunFromTheStartWithTheirPeriods)
{
    startAllegro();
    const std::string before = std::filesystem::current_path().string();
    {
        // The inner block destroys the work folder before the current folder is compared.
        const TempWorkFolder work("snow-timers");
        ASSERT_TRUE(savePng(work.path() + "/gfx/snowflake.png", 16, 15, al_map_rgb(255, 255, 255)));
        for (int run = 0; run < 5; ++run) {
            _SnowflakeSystem snow;
            EXPECT_TRUE(al_get_timer_started(snow.timerShift));
            EXPECT_TRUE(al_get_timer_started(snow.timerChange));
            EXPECT_DOUBLE_EQ(al_get_timer_speed(snow.timerShift), 1.0 / 240);
            EXPECT_TRUE(isStepOf(static_cast<float>(al_get_timer_speed(snow.timerChange)), 15, 29, 1));
        }
    }
    EXPECT_EQ(std::filesystem::current_path().string(), before);
}

// The game's pause holds the weather: its change timer neither counts while held nor starts its
// period over when released, and a timer that was stopped stays stopped.
TEST_F(SnowfallTest, HeldWeatherKeepsTheTimeLeftUntilItsNextChange)
{
    // The period is set to 1 s. The timer runs 0.7 s, is held for 1 s, then runs another 0.5 s
    // after release. That makes 1.2 s of running time, so the count is 1 only if the remaining 0.3
    // s carried over.
    al_set_timer_speed(snow->timerChange, 1.0);
    al_start_timer(snow->timerChange);
    testsupport::sleepSeconds(0.7);
    snow->holdWeather();
    EXPECT_FALSE(al_get_timer_started(snow->timerChange));
    testsupport::sleepSeconds(1.0);
    EXPECT_EQ(al_get_timer_count(snow->timerChange), 0) << "the weather changed while held";
    snow->releaseWeather();
    EXPECT_TRUE(al_get_timer_started(snow->timerChange));
    // The fixture stopped the shift timer, and releasing the weather must not start it.
    EXPECT_FALSE(al_get_timer_started(snow->timerShift));
    // 0.3 s were left; a period started over would need a whole second.
    testsupport::sleepSeconds(0.5);
    EXPECT_EQ(al_get_timer_count(snow->timerChange), 1);
}

// The count starts at 400 with a target of 100, and every tick has shift time. The count may drop
// by at most one per tick and never below 100. More than 1000 ticks at 100 means the target was
// reached before tick 1000.
TEST_F(SnowfallTest, ThinsByAtMostOnePerTickToExactlyTheTarget)
{
    int previous = snow->count();
    int ticksAtTarget = 0;
    for (int t = 0; t < 2000; ++t) {
        tick();
        const int now = snow->count();
        EXPECT_TRUE(now == previous || now == previous - 1) << "tick " << t;
        EXPECT_GE(now, 100);
        if (now == 100) ++ticksAtTarget;
        previous = now;
    }
    EXPECT_EQ(snow->count(), 100);
    EXPECT_GT(ticksAtTarget, 1000);
}

TEST_F(SnowfallTest, WithoutShiftTimeTheCountHoldsAndFlakesAreRecycled)
{
    // With a shift count of 0, flakes that pass the bottom are recycled rather than removed, so
    // 400 remain.
    for (int t = 0; t < 500; ++t) tick(0);
    EXPECT_EQ(snow->count(), 400);
}

TEST_F(SnowfallTest, GrowsOneFlakePerTickToTheHeavyTarget)
{
    keepStillFlakes(100);
    // A change count of 1 turns the light target of 100 into the heavy 1050 on the next update.
    al_set_timer_count(snow->timerChange, 1);
    tick(0);  // the weather turns; no shift time yet
    ASSERT_EQ(snow->targetCount, 1050);
    ASSERT_EQ(snow->count(), 100);
    int ticks = 0;
    while (snow->count() < 1050 && ticks < 2000) {
        const int before = snow->count();
        tick();
        ++ticks;
        ASSERT_EQ(snow->count(), before + 1) << "tick " << ticks;
    }
    // 1050 - 100 = 950 ticks, one new flake each; the 300 extra ticks then check that the count
    // stops at the target.
    EXPECT_EQ(ticks, 950);
    for (int t = 0; t < 300; ++t) tick();
    EXPECT_EQ(snow->count(), 1050);
}

// After a slow frame the ticks that waited in the queue run back to back: the fast timer
// counted while the frame was drawn, and not at all between the ticks of the burst. Each tick
// is still a tick of weather.
TEST_F(SnowfallTest, TicksInBurstsChangeTheCountByOneFlakeEach)
{
    // Each case runs 360 ticks. The shift count is set to 24 only at the start of each burst, so
    // the later ticks of a burst see whatever the update left.
    const struct {
        int perBurst;  // ticks run back to back
        int from, target;
    } cases[] = {{1, 100, 1050}, {6, 100, 1050}, {60, 100, 1050}, {360, 100, 1050},
                 {6, 400, 100}, {60, 400, 100}};
    const int ticks = 360;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perBurst << " a burst, " << c.from << " to " << c.target);
        keepStillFlakes(c.from);
        if (c.target < c.from) {
            // One flake leaves the bottom on every tick: flake k on tick k + 1.
            for (int k = 0; k < c.from; ++k) {
                // With y = 719.5 - 2k and a fall of 2, flake k reaches 719.5 after k ticks (not
                // past 720) and 721.5 after k + 1 ticks. So exactly one flake passes the bottom on
                // each tick.
                snow->flakes[k]->y = 719.5f - 2 * k;
                snow->flakes[k]->fallSpeed = 2;
            }
        }
        snow->targetCount = c.target;
        for (int t = 0; t < ticks; ++t) {
            if (t % c.perBurst == 0) al_set_timer_count(snow->timerShift, 24);  // 0.1 s of frame
            const int before = snow->count();
            snow->update(&map);
            EXPECT_LE(std::abs(snow->count() - before), 1) << "tick " << t;
        }
        // Going from 100 toward 1050 over 360 ticks gives min(460, 1050) = 460. Going from 400
        // toward 100 gives max(40, 100) = 100.
        const int expected = c.target > c.from ? std::min(c.from + ticks, c.target)
                                               : std::max(c.from - ticks, c.target);
        EXPECT_EQ(snow->count(), expected);
    }
}

// The same with the fast timer running as in the game: once it has counted, updates run back
// to back (faster than it counts) still grow the snow by one flake each.
TEST_F(SnowfallTest, UpdatesFasterThanTheShiftTimerStillGrowTheSnow)
{
    // Uses the running timer: the wait ensures it has counted at least once, then 360 back-to-back
    // updates must add 360 flakes, giving 100 + 360 = 460.
    keepStillFlakes(100);
    snow->targetCount = 1050;
    al_start_timer(snow->timerShift);
    while (al_get_timer_count(snow->timerShift) == 0) al_rest(0.001);
    for (int t = 0; t < 360; ++t) snow->update(&map);
    EXPECT_EQ(snow->count(), 460);
}

TEST_F(SnowfallTest, WeatherTurnsOnlyWhenTheChangeTimerHasCounted)
{
    // Any target other than 1050 turns to 1050, and 1050 turns to 100. A change count of 3 turns
    // the weather once, not three times. A count of 0 leaves both the target and the period of 7
    // untouched.
    const struct {
        int target;
        int changeCount;
        int expected;
    } cases[] = {{100, 1, 1050}, {1049, 1, 1050}, {1050, 1, 100}, {1050, 3, 100},
                 {100, 0, 100}, {1050, 0, 1050}};
    for (const auto& c : cases) {
        keepStillFlakes(100);
        snow->targetCount = c.target;
        al_set_timer_speed(snow->timerChange, 7);
        al_set_timer_count(snow->timerChange, c.changeCount);
        tick(0);
        EXPECT_EQ(snow->targetCount, c.expected) << c.target << " after " << c.changeCount;
        // After an update, the change count is 0 in every case, and a turn draws a new period from
        // 15 to 29.
        EXPECT_EQ(al_get_timer_count(snow->timerChange), 0);
        const double period = al_get_timer_speed(snow->timerChange);
        if (c.changeCount > 0) {
            EXPECT_TRUE(isStepOf(static_cast<float>(period), 15, 29, 1)) << period;
        } else {
            EXPECT_EQ(period, 7);
        }
    }
}

TEST_F(SnowfallTest, TheBottomEdgeIsPassedOnlyBeyond720)
{
    // A fall of 2 from 718 lands exactly on 720 and the flake stays. From 718.5 it reaches 720.5
    // and passes the edge. A passing flake is removed only when there is shift time and the count
    // exceeds the target; otherwise the same flake is recycled above the window.
    const struct {
        float startY;
        int target;
        int shiftCount;
        const char* outcome;  // "falls on", "recycled", "removed"
    } cases[] = {
        {718.0f, 1, 4, "falls on"},  // lands exactly on 720
        {718.5f, 1, 4, "recycled"},  // 720.5; not more flakes than wanted
        {718.5f, 0, 4, "removed"},     // more flakes than wanted
        {718.5f, 0, 0, "recycled"},    // the shift timer has not counted yet: kept
        {718.0f, 0, 4, "falls on"},
    };
    for (const auto& c : cases) {
        _Snowflake* flake = onlyFlake(500, c.startY, 2.0f, 0, DRIFT_RIGHT);
        snow->targetCount = c.target;
        tick(c.shiftCount);
        const std::string outcome = c.outcome;
        if (outcome == "removed") {
            EXPECT_EQ(snow->count(), 0) << c.startY;
            continue;
        }
        ASSERT_EQ(snow->count(), 1) << c.startY;
        EXPECT_EQ(snow->flakes[0], flake);
        if (outcome == "falls on") {
            EXPECT_EQ(flake->y, 720.0f);
        } else {
            EXPECT_LT(flake->y, 0) << c.startY;
        }
    }
}

TEST_F(SnowfallTest, RecycledFlakesStartAboveTheWindowKeepingTheirDrift)
{
    int recycled = 0, large = 0;
    // Predicts the swing of every flake before the update: drift moves 0.01 in its direction and
    // turns once it reaches 1 or -1 inclusive. Exact float equality holds because the same float
    // additions are repeated.
    for (int t = 0; t < 600; ++t) {
        std::vector<float> yBefore, driftAfter;
        std::vector<int> dirAfter;
        for (const _Snowflake* flake : snow->flakes) {
            yBefore.push_back(flake->y);
            // The swing of this tick, done before the fall.
            float drift = flake->drift;
            int dir = flake->driftDir;
            if (dir == DRIFT_RIGHT) {
                drift += 0.01f;
                if (drift >= 1) dir = DRIFT_LEFT;
            } else {
                drift -= 0.01f;
                if (drift <= -1) dir = DRIFT_RIGHT;
            }
            driftAfter.push_back(drift);
            dirAfter.push_back(dir);
        }
        tick(0);  // no shift time: nothing removed or added, so the list keeps its order
        ASSERT_EQ(snow->flakes.size(), yBefore.size());
        for (size_t i = 0; i < snow->flakes.size(); ++i) {
            const _Snowflake* flake = snow->flakes[i];
            EXPECT_EQ(flake->drift, driftAfter[i]);
            EXPECT_EQ(flake->driftDir, dirAfter[i]);
            // A flake whose y went down was recycled: it gets a new x, a y from -360 to -1, a size
            // up to 19 and a fall speed of 2.0 to 3.4, while its drift follows the prediction.
            if (flake->y >= yBefore[i]) continue;
            ++recycled;
            EXPECT_TRUE(isStepOf(flake->x, -600, 1879, 1)) << flake->x;
            EXPECT_TRUE(isStepOf(flake->y, -360, -1, 1)) << flake->y;
            EXPECT_TRUE(isStepOf(flake->size, 4, 19, 1)) << flake->size;
            EXPECT_TRUE(isStepOf(flake->fallSpeed, 2.0f, 3.4f, 0.2f)) << flake->fallSpeed;
            if (flake->size > 11) ++large;
        }
    }
    EXPECT_GT(recycled, 400);
    EXPECT_GT(large, 0);  // recycling reaches beyond the sizes of new flakes
}

TEST_F(SnowfallTest, NewFlakesStartAboveTheWindow)
{
    // An empty list with shift time each tick gains one flake per tick, appended at the back.
    keepStillFlakes(0);
    snow->targetCount = 1050;
    for (int t = 0; t < 300; ++t) {
        tick();
        ASSERT_EQ(snow->count(), t + 1);
        const _Snowflake* flake = snow->flakes.back();
        // Its first update comes with the next tick; it is as it was made.
        EXPECT_TRUE(isStepOf(flake->x, -600, 1879, 1)) << flake->x;
        EXPECT_TRUE(isStepOf(flake->y, -360, -1, 1)) << flake->y;
        EXPECT_TRUE(isStepOf(flake->size, 4, 11, 1)) << flake->size;
        EXPECT_TRUE(isStepOf(flake->fallSpeed, 2.0f, 5.0f, 0.2f)) << flake->fallSpeed;
        EXPECT_TRUE(isStepOf(flake->drift, -2, 1, 1)) << flake->drift;
        EXPECT_EQ(flake->driftDir, DRIFT_RIGHT);
    }
}

TEST_F(SnowfallTest, DriftSwingsBetweenMinusOneAndOne)
{
    // 0.995 moves to 1.005 and turns left; 1.0 going left moves to 0.99 and keeps its direction.
    // -2.0 going right moves to -1.99 without turning, while -2.0 going left moves to -2.01 and
    // turns right. x then moves by the new drift and y by the fall speed of 3.
    const struct {
        float drift;
        int dir;
        float drift2;
        int dir2;
    } cases[] = {
        {0.5f, DRIFT_RIGHT, 0.51f, DRIFT_RIGHT},   {0.995f, DRIFT_RIGHT, 1.005f, DRIFT_LEFT},
        {1.0f, DRIFT_LEFT, 0.99f, DRIFT_LEFT},     {-0.995f, DRIFT_LEFT, -1.005f, DRIFT_RIGHT},
        {-2.0f, DRIFT_RIGHT, -1.99f, DRIFT_RIGHT}, {-2.0f, DRIFT_LEFT, -2.01f, DRIFT_RIGHT},
    };
    for (const auto& c : cases) {
        _Snowflake* flake = onlyFlake(500, 100, 3, c.drift, c.dir);
        tick(0);
        EXPECT_NEAR(flake->drift, c.drift2, 1e-5f) << c.drift;
        EXPECT_EQ(flake->driftDir, c.dir2) << c.drift;
        EXPECT_NEAR(flake->x, 500 + c.drift2, 1e-4f);
        EXPECT_EQ(flake->y, 103);
    }
}

TEST_F(SnowfallTest, FlakesKeepTheirPlaceInTheWorldWhenTheCameraMoves)
{
    // x moves by the drift after its swing (0.3 + 0.01) less scrollDeltaX, and y moves by 2.4 less
    // scrollDeltaY. For example, dx 2 gives 600 + 0.31 - 2 = 598.31.
    const struct {
        float dx, dy;
    } cases[] = {{2, 0}, {0, -3}, {-1.5f, 4}, {0, 0}};
    for (const auto& c : cases) {
        _Snowflake* flake = onlyFlake(600, 200, 2.4f, 0.3f, DRIFT_RIGHT);
        map.scrollDeltaX = c.dx;
        map.scrollDeltaY = c.dy;
        tick(0);
        EXPECT_NEAR(flake->x, 600 + 0.31f - c.dx, 1e-4f) << c.dx << "," << c.dy;
        EXPECT_NEAR(flake->y, 200 + 2.4f - c.dy, 1e-4f) << c.dx << "," << c.dy;
    }
}

// The target equals the count, so the tick neither adds nor removes flakes. The expected bonuses
// fit a whole-number division of the count by 105: 104 gives 0, 400 gives 3 and 1050 gives 10.
TEST_F(SnowfallTest, SizeBonusGrowsWithTheCount)
{
    const struct {
        int count;
        float bonus;
    } cases[] = {{0, 0}, {104, 0}, {105, 1}, {400, 3}, {1049, 9}, {1050, 10}};
    for (const auto& c : cases) {
        keepStillFlakes(c.count);
        snow->targetCount = c.count;
        tick(0);
        EXPECT_EQ(snow->sizeBonus, c.bonus) << c.count;
        EXPECT_TRUE(isWhole(snow->sizeBonus));
    }
}

// Draws onto a transparent memory picture of the window and tells where snow landed.
class SnowDrawTest : public SnowfallTest {
protected:
    // An early return keeps a window from being made when the base fixture already failed. The
    // 1280x720 bitmap is a memory bitmap because of the flag set in the base SetUp.
    void SetUp() override
    {
        SnowfallTest::SetUp();
        if (HasFatalFailure()) return;
        window = al_create_bitmap(1280, 720);
        ASSERT_NE(window, nullptr);
    }
    // The window is destroyed before the base TearDown deletes the system.
    void TearDown() override
    {
        if (window) al_destroy_bitmap(window);
        SnowfallTest::TearDown();
    }
    // The window is cleared to transparent, so any pixel with alpha above one half was drawn by
    // the flake.
    void drawOnly(float x, float y, float size, float bonus)
    {
        _Snowflake* flake = onlyFlake(x, y, 0, 0, DRIFT_RIGHT);
        flake->size = size;
        snow->sizeBonus = bonus;
        al_set_target_bitmap(window);
        al_clear_to_color(al_map_rgba(0, 0, 0, 0));
        snow->draw();
    }
    bool snowAt(int x, int y) { return al_get_pixel(window, x, y).a > 0.5f; }
    // Reads every one of the 1280x720 pixels.
    int snowPixels()
    {
        int n = 0;
        for (int y = 0; y < 720; y += 1)
            for (int x = 0; x < 1280; x += 1) n += snowAt(x, y);
        return n;
    }
    ALLEGRO_BITMAP* window = nullptr;
};

// Drawn only when the corner lies strictly inside the window: x of 0 or 1280 and y of 0 or 720 are
// skipped, while x 1 and y 0.5 are drawn. The corner at (1275, 715) is drawn even though the
// square is clipped.
TEST_F(SnowDrawTest, OnlyFlakesWhoseCornerIsInsideTheWindowAreDrawn)
{
    const struct {
        float x, y;
        bool drawn;
    } cases[] = {
        {0, 300, false},   {-3, 300, false},  {1, 300, true},     {1279, 300, true},
        {1280, 300, false}, {500, 0, false},  {500, -3, false},   {500, 0.5f, true},
        {500, 715, true},  {500, 720, false}, {1275, 715, true},
    };
    for (const auto& c : cases) {
        drawOnly(c.x, c.y, 6, 0);
        EXPECT_EQ(snowPixels() > 0, c.drawn) << c.x << "," << c.y;
    }
}

// The edge is 2 * size + bonus: size 4 with bonus 0 gives 8 and 64 pixels, and size 19 with bonus
// 10 gives 48.
TEST_F(SnowDrawTest, EachFlakeIsASquareOfTwiceItsSizePlusTheBonus)
{
    const struct {
        float size, bonus;
    } cases[] = {{4, 0}, {5, 3}, {19, 10}, {11, 1}};
    for (const auto& c : cases) {
        drawOnly(200, 100, c.size, c.bonus);
        const int edge = static_cast<int>(2 * c.size + c.bonus);
        EXPECT_TRUE(snowAt(200, 100));
        EXPECT_TRUE(snowAt(200 + edge - 1, 100 + edge - 1)) << edge;
        EXPECT_FALSE(snowAt(200 + edge + 1, 100)) << edge;
        EXPECT_FALSE(snowAt(200, 100 + edge + 1)) << edge;
        EXPECT_EQ(snowPixels(), edge * edge);
    }
    // After draw, the blender reads add, one, inverse alpha, and no held bitmap drawing remains.
    int op, src, dst;
    al_get_blender(&op, &src, &dst);
    EXPECT_EQ(op, ALLEGRO_ADD);
    EXPECT_EQ(src, ALLEGRO_ONE);
    EXPECT_EQ(dst, ALLEGRO_INVERSE_ALPHA);
    EXPECT_FALSE(al_is_bitmap_drawing_held());
}

// --- the sprite file --------------------------------------------------------------------------

const bool snowRegistered = registerChildBody("snowfall", [] {
    // Registered under "snowfall" when the file's statics are set up; runChildBody runs it in a
    // child process, where it constructs one system and deletes it.
    startAllegro();
    _SnowflakeSystem* snow = new _SnowflakeSystem();
    delete snow;
});

// Without the sprite, the child exits with status 178 and logs that gfx/snowflake.png could not be
// loaded. With it, the child exits with 0 and last logs the cleanup line.
TEST(SnowfallSprite, AMissingSpriteEndsTheGame)
{
    const struct {
        bool present;
        int status;
        const char* lastLine;
    } cases[] = {{false, 178, "FATAL:  Unable to load gfx/snowflake.png"},
                 {true, 0, "Log:  Snowflake system cleaned successfully"}};
    for (const auto& c : cases) {
        // Each case gets a fresh folder, which is removed once the child has ended; Allegro is
        // started only to write the sprite.
        const std::string folder = makeTempFolder("snow-sprite");
        if (c.present) {
            startAllegro();
            ASSERT_TRUE(savePng(folder + "/gfx/snowflake.png", 16, 15, al_map_rgb(255, 255, 255)));
        }
        const ChildEnd end = runChildBody(folder, "snowfall");
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.status, c.status);
        EXPECT_EQ(end.lastLogLine, c.lastLine);
        removeFolder(folder);
    }
}

}  // namespace
