// Footprints, fading, being seen by a penguin, the dolphins, the radar and the counters.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "penguins/PenguinSystem.h"
#include "santa/SantaFixture.h"

namespace {

// The ground colour these tests paint wherever prints should be possible; every other pixel keeps
// the fixture's plain colour, which takes none.
const uint8_t SNOW[3] = {167, 185, 194};

// Adds to the Santa fixture helpers that paint snow into the ground picture, plus a tick counter
// that records when prints appear.
class FootstepTest : public SantaTest {
protected:
    void snowEverywhere() { fill(map.groundPixels, SNOW[0], SNOW[1], SNOW[2]); }
    void snowAt(int x, int y) { map.groundPixels.set(x, y, SNOW[0], SNOW[1], SNOW[2]); }
    // Ticks at which a tick added footprints, over n ticks.
    std::vector<int> pairTicks(int n)
    {
        std::vector<int> ticks;
        for (int t = 1; t <= n; ++t) {
            const size_t before = santa->footsteps.size();
            tick();
            // Each tick that adds prints must add exactly two, one per foot; a tick that adds one
            // or three fails here even though it is still recorded.
            if (santa->footsteps.size() > before) {
                EXPECT_EQ(santa->footsteps.size(), before + 2) << "tick " << t;
                ticks.push_back(t);
            }
        }
        return ticks;
    }
};

// The gap between pairs depends on whether a direction key is held: six ticks while walking, four
// while sliding on ice with no key, and no pairs at all when the speed is zero.
TEST_F(FootstepTest, PairsEverySixTicksWalkingFourSlidingNoneStandingStill)
{
    struct Case {
        const char* name;
        bool keyHeld;
        float vx, vy;
        int gap;  // 0: no footprints at all
    } cases[] = {
        {"walking right", true, 4, 0, 6},
        {"walking diagonally", true, 4, 4, 6},
        {"sliding on ice", false, 4, 0, 4},
        {"standing still", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        snowEverywhere();
        if (!c.keyHeld) fill(map.collisionPixels, 220, 228, 233);  // ice: a long slide
        place(300, 200, 930, 530);
        santa->vx = c.vx;
        santa->vy = c.vy;
        santa->keyRight = c.keyHeld;
        // Down is held only in the diagonal case, so that walking diagonally has both keys pressed
        // and still keeps the six-tick gap.
        santa->keyDown = c.keyHeld && c.vy > 0;
        const std::vector<int> ticks = pairTicks(100);
        if (c.gap == 0) {
            EXPECT_TRUE(ticks.empty());
            continue;
        }
        ASSERT_GE(ticks.size(), 5u);
        // A fresh Santa makes his first pair on tick 1, and the gap stays constant after that, so
        // every later difference must equal the case's gap.
        EXPECT_EQ(ticks[0], 1);
        for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], c.gap);
    }
}

// Each print reads exactly one ground pixel on the row 56 below the sprite corner. The left print
// needs snow at column x + 18 and at x + 28. The right print needs snow at x + 36. Shifting any
// pixel by one column or one row loses the print.
TEST_F(FootstepTest, SnowIsTestedUnderBothFeetAfterTheMove)
{
    // Santa moves from world x 1230 to 1230.5: col = trunc(1230.5 + 18) = 1248, row = 530 + 56.
    const int col = 1248, row = 586;
    struct Case {
        std::vector<int> snowColumns;
        int snowRow;
        bool left, right;
    } cases[] = {
        {{col, col + 10, col + 18}, row, true, true},
        {{col, col + 10}, row, true, false},
        {{col}, row, false, false},             // the left print needs snow 10 px to its right too
        {{col + 10}, row, false, false},
        {{col + 18}, row, false, true},         // edge of the snow: only the right print
        {{col + 1, col + 11, col + 19}, row, false, false},
        {{col - 1, col + 9, col + 17}, row, false, false},
        {{col, col + 10, col + 18}, row - 1, false, false},
        {{col, col + 10, col + 18}, row + 1, false, false},
    };
    for (const Case& c : cases) {
        reset();
        place(600, 200, 1230, 530);
        for (int x : c.snowColumns) snowAt(x, c.snowRow);
        // With no acceleration, vx 0.5 moves Santa exactly half a pixel this tick. That is where
        // the expected world x of 1230.5 comes from.
        santa->accel = 0;
        santa->vx = 0.5f;
        tick();
        SCOPED_TRACE(testing::Message() << "snow at " << c.snowColumns[0] << "... row " << c.snowRow);
        ASSERT_EQ(santa->footsteps.size(), size_t(c.left) + size_t(c.right));
        size_t i = 0;
        if (c.left) {
            EXPECT_EQ(santa->footsteps[i]->x, 1230.5f + 18);
            EXPECT_EQ(santa->footsteps[i]->y, 530.0f + 56);
            ++i;
        }
        if (c.right) {
            EXPECT_EQ(santa->footsteps[i]->x, 1230.5f + 36);
            EXPECT_EQ(santa->footsteps[i]->y, 530.0f + 56);
        }
        // Made or not, the next pair waits.
        EXPECT_EQ(santa->footstepDelay, 3);  // 4 without a key, counted down once this tick
    }
}

// The bounds fit low = 0.4 + 0.4 × speed term and high = low + 0.199. For a speed of (0, 2), the
// term is 2 / 4 = 0.5, which gives alpha from 0.6 to 0.799.
TEST_F(FootstepTest, OpacityDependsOnTheSpeed)
{
    snowEverywhere();
    struct Case {
        float vx, vy;
        double low, high;
    } cases[] = {
        {0.5f, 0, 0.48, 0.679},   // slow: the speed term's floor of 0.2
        {-0.79f, 0, 0.48, 0.679},
        {4, 0, 0.8, 0.999},       // full speed, straight
        {0, -4, 0.8, 0.999},
        {4, 4, 0.8, 0.999},       // full speed, diagonal: 4 x 4 / 16
        {0, 2, 0.6, 0.799},       // 2 / 4 = 0.5
        {2, -2, 0.5, 0.699},      // 2 x 2 / 16 = 0.25
        {1, 1, 0.48, 0.679},      // 1 / 16 raised to 0.2
        {4.1f, 4.1f, 0.8, 0.999}, // capped at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.vx << "," << c.vy);
        double lowest = 1, highest = 0;
        // Six hundred draws give the random part enough tries to come within 0.01 of both ends of
        // its range.
        for (int n = 0; n < 600; ++n) {
            // makeFootsteps is called directly, not through tick, so Santa never moves. Only the
            // speed set here feeds the alpha.
            place(600, 200, 1230, 530);
            santa->vx = c.vx;
            santa->vy = c.vy;
            santa->clearFootsteps();
            santa->makeFootsteps(&map);
            ASSERT_EQ(santa->footsteps.size(), 2u);
            const float a = santa->footsteps[0]->alpha;
            // Both prints of a pair share one random alpha.
            EXPECT_EQ(santa->footsteps[1]->alpha, a);
            lowest = std::min(lowest, double(a));
            highest = std::max(highest, double(a));
        }
        EXPECT_GE(lowest, c.low - 1e-6);
        EXPECT_LE(highest, c.high + 1e-6);
        // The random part spreads over the whole range.
        EXPECT_LT(lowest, c.low + 0.01);
        EXPECT_GT(highest, c.high - 0.01);
    }
}

// The table's steps fit one rule: flakes / 100000, held at 0.001 for 100 flakes or fewer and at
// 0.01 for 1000 or more. For example, 500 flakes fade a print by 0.005 per call.
TEST_F(FootstepTest, FadingStepFollowsTheSnowflakeCount)
{
    struct Case {
        int snowflakes;
        double step;
    } cases[] = {{0, 0.001},   {50, 0.001},   {100, 0.001}, {200, 0.002}, {500, 0.005},
                 {999, 0.00999}, {1000, 0.01}, {1050, 0.01}};
    for (const Case& c : cases) {
        santa->clearFootsteps();
        santa->footsteps.push_back(new _Footstep(0, 0, 0.9f));
        santa->fadeFootsteps(c.snowflakes);
        ASSERT_EQ(santa->footsteps.size(), 1u);
        EXPECT_NEAR(santa->footsteps[0]->alpha, 0.9 - c.step, 1e-6) << c.snowflakes << " flakes";
    }
}

// Lifetime is roughly (alpha − 0.2) / step. For example, 0.999 at a step of 0.01 gives about 80
// calls, and 0.48 at 0.001 gives 280. A print already below 0.2 goes on the first call.
TEST_F(FootstepTest, AFootprintLivesUntilItsAlphaFallsBelowPointTwo)
{
    struct Case {
        float alpha;
        int snowflakes;
        int lifetime;  // ticks until removed
    } cases[] = {{0.999f, 1000, 80}, {0.48f, 1000, 28}, {0.999f, 0, 800}, {0.48f, 0, 280},
                 {0.2015f, 0, 2},    {0.2005f, 0, 1},   {0.1f, 0, 1},      {0.0005f, 0, 1}};
    for (const Case& c : cases) {
        santa->clearFootsteps();
        santa->footsteps.push_back(new _Footstep(2, 0, c.alpha));
        int ticks = 0;
        // The 2000-call cap ends the loop if a print never fades out, so the lifetime check fails
        // instead of hanging.
        while (!santa->footsteps.empty() && ticks < 2000) {
            santa->fadeFootsteps(c.snowflakes);
            ++ticks;
            if (!santa->footsteps.empty()) {
                // A print is removed in the same call that takes its alpha below 0.2, so no print
                // is ever seen in the list below that mark.
                EXPECT_GE(santa->footsteps[0]->alpha, 0.2f);
            }
        }
        EXPECT_NEAR(ticks, c.lifetime, 1) << "alpha " << c.alpha << ", " << c.snowflakes << " flakes";
    }
}

// With no snow, the step is 0.001. That takes 0.2005 and 0.2001 below 0.2, and the three prints
// left must keep their order, shown by their x values 0, 2 and 4.
TEST_F(FootstepTest, RemovingAFootprintKeepsTheOthersInOrder)
{
    const float alphas[] = {0.9f, 0.2005f, 0.8f, 0.2001f, 0.7f};
    for (int i = 0; i < 5; ++i) santa->footsteps.push_back(new _Footstep(float(i), 0, alphas[i]));
    santa->fadeFootsteps(0);
    ASSERT_EQ(santa->footsteps.size(), 3u);
    EXPECT_EQ(santa->footsteps[0]->x, 0);
    EXPECT_EQ(santa->footsteps[1]->x, 2);
    EXPECT_EQ(santa->footsteps[2]->x, 4);
}

// The print sits at world (1010, 520) and the camera at (1000, 500), so it is drawn from screen
// (10, 20). The fixture image is 66 x 58, so its far corner is (75, 77).
TEST_F(FootstepTest, FootprintsAreDrawnAtTheirScreenPositionAndLeaveTheBlenderSet)
{
    santa->loadGraphics();
    ALLEGRO_BITMAP* target = testsupport::solidBitmap(200, 200, al_map_rgb(7, 7, 7));
    al_set_target_bitmap(target);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    map.scrollX = 1000;
    map.scrollY = 500;
    santa->footsteps.push_back(new _Footstep(1010, 520, 1.0f));
    santa->drawFootsteps(&map);
    const testsupport::Rgb print = testsupport::rgbOf(testsupport::santaImageColor(9));
    EXPECT_EQ(testsupport::pixelAt(target, 10, 20), print);
    EXPECT_EQ(testsupport::pixelAt(target, 75, 77), print);
    EXPECT_EQ(testsupport::pixelAt(target, 9, 20), (testsupport::Rgb{7, 7, 7}));
    int op, src, dst;
    // drawFootsteps must leave the alpha blender set, whatever blender was in place before; this
    // one started as ONE/ZERO.
    al_get_blender(&op, &src, &dst);
    EXPECT_EQ(op, ALLEGRO_ADD);
    EXPECT_EQ(src, ALLEGRO_ALPHA);
    EXPECT_EQ(dst, ALLEGRO_INVERSE_ALPHA);
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
}

// Being seen: a penguin at world (1000, 600); Santa's world corner is moved around it.
class SeenTest : public SantaTest {
protected:
    // The penguin sprites are written to the picture folder in SetUp before the system is built.
    std::unique_ptr<_PenguinSystem> penguins;
    void SetUp() override
    {
        SantaTest::SetUp();
        folder.writePenguinSprites();
        penguins = std::make_unique<_PenguinSystem>();
    }
};

TEST_F(SeenTest, NearMeansWithinTheFiguresOnBothAxes)
{
    struct Case {
        float dx, dy;
        bool seen;
    } cases[] = {
        {0, 0, true},     {99, 0, true},   {100, 0, false},  {99.5f, 0, true},
        {-109, 0, true},  {-110, 0, false}, {0, 59, true},   {0, 60, false},
        {0, -79, true},   {0, -80, false},  {99, 59, true},  {-109, -79, true},
        {100, 59, false}, {99, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        // The list holds raw pointers, so each case deletes the previous penguin before adding a
        // fresh one.
        for (_Penguin* p : penguins->penguins) delete p;
        penguins->penguins.clear();
        penguins->penguins.push_back(new _Penguin(1000, 600, 1100, 600, 50, 3));
        // The alarm is reset to −1 and kind 0, so an alarm left unchanged shows that none was
        // raised.
        penguins->alarmX = penguins->alarmY = -1;
        penguins->alarmKind = 0;
        place(700, 300, 1000 + c.dx, 600 + c.dy);
        EXPECT_EQ(santa->checkSeenByPenguin(&map, penguins.get()), c.seen);
        _Penguin* p = penguins->penguins[0];
        if (c.seen) {
            EXPECT_EQ(penguins->alarmX, 1020);
            EXPECT_EQ(penguins->alarmY, 624);
            EXPECT_EQ(penguins->alarmKind, 1);
            EXPECT_EQ(p->patrolPhase, 10);
            EXPECT_EQ(p->animState, 2);
        } else {
            EXPECT_EQ(penguins->alarmX, -1);
            EXPECT_EQ(penguins->alarmKind, 0);
            EXPECT_EQ(p->patrolPhase, 0);
            EXPECT_EQ(p->animState, 1);
        }
    }
}

// Santa at (1000, 600) is within reach of both near penguins. Only the one at (1050, 600), the
// first such in list order, raises the alarm (1050 + 20 = 1070), and the next one is left on
// patrol.
TEST_F(SeenTest, OnlyTheFirstPenguinInTheListThatSeesSantaRaisesTheAlarm)
{
    penguins->penguins.push_back(new _Penguin(3000, 3000, 3000, 3000, 50, 0));  // far away
    penguins->penguins.push_back(new _Penguin(1050, 600, 1050, 600, 50, 1));
    penguins->penguins.push_back(new _Penguin(1000, 620, 1000, 620, 50, 2));
    place(700, 300, 1000, 600);
    EXPECT_TRUE(santa->checkSeenByPenguin(&map, penguins.get()));
    EXPECT_EQ(penguins->alarmX, 1070);
    EXPECT_EQ(penguins->alarmY, 624);
    EXPECT_EQ(penguins->penguins[1]->patrolPhase, 10);
    EXPECT_EQ(penguins->penguins[2]->patrolPhase, 0);
    EXPECT_EQ(penguins->penguins[0]->patrolPhase, 0);
}

TEST_F(SeenTest, NoPenguinsNoAlarm)
{
    place(0, 0, 500, 180);
    EXPECT_FALSE(santa->checkSeenByPenguin(&map, penguins.get()));
}

// The dolphins. Santa's cell is under the middle of his feet: world corner + (32, 59).
class DolphinTest : public SantaTest {
protected:
    // Puts Santa's feet 10 px right of and 20 px below the cell's top-left corner. The sprite
    // corner is then the feet minus (32, 59).
    void standIn(int row, int col) { place(600, 200, 32.0f * col + 10 - 32, 32.0f * row + 20 - 59); }
};

// Only two combinations count. Code 10 counts while looking for dolphin 0, facing left and holding
// the fish. Code 11 counts for dolphin 1, facing right and holding the fish. Any other code,
// dolphin, facing or animation counts nothing.
TEST_F(DolphinTest, CountsOnlyOnTheDolphinsCellHoldingTheFishTowardsTheWater)
{
    struct Case {
        int code, dolphinIndex, facingLeft, anim;
        bool counts;
    } cases[] = {
        {10, 0, 1, SANTA_HOLDING_FISH, true},  {10, 0, 0, SANTA_HOLDING_FISH, false},
        {10, 0, 1, SANTA_IDLE, false},         {10, 0, 1, SANTA_RUNNING, false},
        {10, 1, 1, SANTA_HOLDING_FISH, false}, {11, 1, 0, SANTA_HOLDING_FISH, true},
        {11, 1, 1, SANTA_HOLDING_FISH, false}, {11, 0, 0, SANTA_HOLDING_FISH, false},
        {6, 0, 1, SANTA_HOLDING_FISH, false},  {0, 0, 1, SANTA_HOLDING_FISH, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " dolphin " << c.dolphinIndex
                                        << " facingLeft " << c.facingLeft << " anim " << c.anim);
        // Each case builds a new Santa, so dolphinTicks starts from zero.
        santa = std::make_unique<_Santa>();
        setCode(20, 45, c.code);
        standIn(20, 45);
        santa->dolphinIndex = c.dolphinIndex;
        santa->facingLeft = c.facingLeft;
        santa->animMode = c.anim;
        santa->checkDolphin(&map);
        EXPECT_EQ(santa->dolphinTicks, c.counts ? 1 : 0);
    }
}

// Ticks gathered on the cell are kept across interruptions rather than reset. Here 120 + 79 = 199
// count, while the 30 ticks off the cell and the 40 without the fish add none. The 200th counted
// call starts the feeding.
TEST_F(DolphinTest, TwoHundredTicksGatheredOverInterruptedVisitsStartTheFeeding)
{
    setCode(33, 61, 10);
    santa->facingLeft = 1;
    santa->animMode = SANTA_HOLDING_FISH;
    struct Visit {
        bool onCell, holding;
        int ticks;
    } visits[] = {{true, true, 120}, {false, true, 30}, {true, false, 40}, {true, true, 79}};
    for (const Visit& v : visits) {
        if (v.onCell)
            standIn(33, 61);
        else
            standIn(33, 62);
        santa->animMode = v.holding ? SANTA_HOLDING_FISH : SANTA_IDLE;
        for (int t = 0; t < v.ticks; ++t) santa->checkDolphin(&map);
    }
    EXPECT_EQ(santa->dolphinTicks, 199);
    EXPECT_FALSE(santa->feeding);
    santa->animMode = SANTA_HOLDING_FISH;
    santa->checkDolphin(&map);
    EXPECT_EQ(santa->dolphinTicks, 200);
    EXPECT_TRUE(santa->feeding);
}

// feedProgress grows by 1/300 per call, reaching 0.01 after three calls. The 300th call sets the
// done flag, sets progress to exactly 1 and returns feedTick to 0.
TEST_F(DolphinTest, FeedingFinishesOnTheThreeHundredthCall)
{
    for (int call = 1; call <= 299; ++call) {
        santa->updateFeeding();
        ASSERT_FALSE(santa->feedDone) << "call " << call;
        if (call == 3) {
            EXPECT_NEAR(santa->feedProgress, 0.01, 1e-12);
        }
        if (call == 5) {
            EXPECT_EQ(santa->feedTick, 2);
        }
    }
    EXPECT_LT(santa->feedProgress, 1.0);
    santa->updateFeeding();
    EXPECT_TRUE(santa->feedDone);
    EXPECT_EQ(santa->feedProgress, 1.0);
    EXPECT_EQ(santa->feedTick, 0);
}

// Looking for dolphin 0, codes 5, 6 and 10 read 0.3, 0.6 and 1. Dolphin 1 reads codes 7, 8 and 11
// the same way. Any other code, or a dolphinIndex of 2, reads 0.
TEST_F(DolphinTest, RadarReadsTheZoneOfTheDolphinBeingSought)
{
    struct Case {
        int code, dolphinIndex;
        double radar;
    } cases[] = {
        {5, 0, 0.3}, {6, 0, 0.6}, {10, 0, 1}, {7, 0, 0}, {8, 0, 0}, {11, 0, 0},
        {7, 1, 0.3}, {8, 1, 0.6}, {11, 1, 1}, {5, 1, 0}, {6, 1, 0}, {10, 1, 0},
        {0, 0, 0},   {20, 0, 0},  {40, 1, 0}, {5, 2, 0},
    };
    for (const Case& c : cases) {
        setCode(10, 20, c.code);
        standIn(10, 20);
        santa->dolphinIndex = c.dolphinIndex;
        santa->radar = 0.5;
        // With movement off, Santa stays in the cell, and each tick rewrites the 0.5 placed
        // beforehand.
        tick(0, false);
        EXPECT_DOUBLE_EQ(santa->radar, c.radar) << "code " << c.code << " dolphin " << c.dolphinIndex;
    }
    // Off the level the radar reads nothing.
    place(0, 0, -80, 5);
    // The feet are at world x −80 + 32 = −48, left of column 0, so there is no cell to read.
    santa->radar = 0.5;
    tick(0, false);
    EXPECT_EQ(santa->radar, 0);
}

// Cell (10, 20) covers world x 640 to 671.9 and y 320 to 351.9. Each case puts the feet, at corner
// + (32, 59), just inside or just outside one of its edges.
TEST_F(DolphinTest, SantasCellIsUnderTheMiddleOfHisFeet)
{
    setCode(10, 20, 6);
    struct Case {
        float wx, wy;  // world corner of the sprite
        bool inCell;
    } cases[] = {{640 - 32, 320 - 59, true},  {671.9f - 32, 351.9f - 59, true},
                 {639.9f - 32, 330 - 59, false}, {672 - 32, 330 - 59, false},
                 {650 - 32, 319.9f - 59, false}, {650 - 32, 352 - 59, false}};
    for (const Case& c : cases) {
        place(600, 200, c.wx, c.wy);
        tick(0, false);
        // Only inside the cell does Santa stand on code 6, whose radar value is 0.6.
        EXPECT_EQ(santa->radar == 0.6, c.inCell) << c.wx << "," << c.wy;
    }
}

// Each change of lives or fish rewrites its text as "x" followed by the value, negative values
// included.
TEST_F(SantaTest, CounterTextsFollowEveryChangeAndNeverOverflow)
{
    EXPECT_STREQ(santa->livesText, "x3");
    EXPECT_STREQ(santa->fishText, "x3");
    santa->loseLife();
    EXPECT_EQ(santa->lives, 2);
    EXPECT_STREQ(santa->livesText, "x2");
    santa->loseFish();
    santa->loseFish();
    EXPECT_STREQ(santa->fishText, "x1");
    santa->addFish();
    EXPECT_STREQ(santa->fishText, "x2");
    santa->setFish(0);
    santa->setFish(3);
    EXPECT_STREQ(santa->fishText, "x3");
    santa->setLives(-1);
    EXPECT_STREQ(santa->livesText, "x-1");

    // Values too long for the 8 characters are cut short inside them.
    const int huge[] = {1234567, 12345678, INT_MAX, INT_MIN};
    // A value too long for the buffer must still leave room for the terminator and be a prefix of
    // the full text. Both counters are cut the same way.
    for (int value : huge) {
        santa->setFish(value);
        santa->setLives(value);
        EXPECT_EQ(santa->fish, value);
        const std::string full = "x" + std::to_string(value);
        EXPECT_LT(std::strlen(santa->fishText), sizeof santa->fishText);
        EXPECT_EQ(full.compare(0, std::strlen(santa->fishText), santa->fishText), 0);
        EXPECT_EQ(std::string(santa->livesText), std::string(santa->fishText));
    }
}

// Prints pushed by hand are removed as well, leaving the list empty.
TEST_F(SantaTest, ClearFootstepsEmptiesTheList)
{
    santa->footsteps.push_back(new _Footstep(1, 2, 0.5f));
    santa->footsteps.push_back(new _Footstep(3, 4, 0.5f));
    santa->clearFootsteps();
    EXPECT_TRUE(santa->footsteps.empty());
}

}  // namespace
