// Santa's keys, velocity, probes, collisions, camera and animation counters.
#include <cmath>
#include <string>
#include <vector>

#include "input/Actions.h"
#include "santa/SantaFixture.h"

namespace {

const int DOWN = ALLEGRO_EVENT_KEY_DOWN;
const int UP = ALLEGRO_EVENT_KEY_UP;
const int K_LEFT = ALLEGRO_KEY_LEFT, K_RIGHT = ALLEGRO_KEY_RIGHT, K_UP = ALLEGRO_KEY_UP,
          K_DOWN = ALLEGRO_KEY_DOWN, K_SPACE = ALLEGRO_KEY_SPACE;

struct KeyEvent {
    int type, key;
};

// Each case starts from a fresh Santa and replays its events in order. It then checks the four
// arrow flags, the animation mode and the facing. The cases pin down that a new horizontal key
// clears the opposite flag, up and down do the same to each other, and space clears every flag. A
// release only clears its own flag, and once no flag is left the mode falls back to idle.
TEST_F(SantaTest, KeyHandlingFollowsTheTableWithItsOddCases)
{
    struct Case {
        const char* name;
        bool feeding;
        std::vector<KeyEvent> events;
        bool left, right, up, down;
        // facingLeft is kept as an int, 1 for left and 0 for right, to match santa->facingLeft.
        int anim, facingLeft;
    } cases[] = {
        {"right", false, {{DOWN, K_RIGHT}}, false, true, false, false, SANTA_RUNNING, 0},
        {"left", false, {{DOWN, K_LEFT}}, true, false, false, false, SANTA_RUNNING, 1},
        {"up keeps the facing", false, {{DOWN, K_LEFT}, {UP, K_LEFT}, {DOWN, K_UP}},
         false, false, true, false, SANTA_RUNNING, 1},
        {"down after up", false, {{DOWN, K_UP}, {DOWN, K_DOWN}}, false, false, false, true,
         SANTA_RUNNING, 0},
        {"diagonal", false, {{DOWN, K_RIGHT}, {DOWN, K_UP}}, false, true, true, false,
         SANTA_RUNNING, 0},
        {"right over left", false, {{DOWN, K_LEFT}, {DOWN, K_RIGHT}}, false, true, false, false,
         SANTA_RUNNING, 0},
        // Left is still held, but its flag went when right came down.
        {"right released over held left", false, {{DOWN, K_LEFT}, {DOWN, K_RIGHT}, {UP, K_RIGHT}},
         false, false, false, false, SANTA_IDLE, 0},
        {"one of two released", false, {{DOWN, K_RIGHT}, {DOWN, K_UP}, {UP, K_UP}}, false, true,
         false, false, SANTA_RUNNING, 0},
        {"space clears the keys", false, {{DOWN, K_RIGHT}, {DOWN, K_UP}, {DOWN, K_SPACE}}, false,
         false, false, false, SANTA_HOLDING_FISH, 0},
        {"arrows ignored while holding the fish", false,
         {{DOWN, K_SPACE}, {DOWN, K_LEFT}, {DOWN, K_UP}}, false, false, false, false,
         SANTA_HOLDING_FISH, 0},
        {"space released", false, {{DOWN, K_RIGHT}, {DOWN, K_SPACE}, {UP, K_SPACE}}, false, false,
         false, false, SANTA_IDLE, 0},
        {"release of an arrow never pressed", false, {{UP, K_DOWN}}, false, false, false, false,
         SANTA_IDLE, 0},
        {"another key changes nothing", false, {{DOWN, K_RIGHT}, {DOWN, ALLEGRO_KEY_Q}}, false,
         true, false, false, SANTA_RUNNING, 0},
        {"W A S D walk as the arrows do", false,
         {{DOWN, ALLEGRO_KEY_D}, {DOWN, ALLEGRO_KEY_W}, {UP, ALLEGRO_KEY_W}, {DOWN, ALLEGRO_KEY_S}},
         false, true, false, true, SANTA_RUNNING, 0},
        {"A over D", false, {{DOWN, ALLEGRO_KEY_D}, {DOWN, ALLEGRO_KEY_A}}, true, false, false,
         false, SANTA_RUNNING, 1},
        {"feeding ignores every key", true,
         {{DOWN, K_RIGHT}, {UP, K_SPACE}, {DOWN, K_LEFT}}, false, false, false, false,
         SANTA_HOLDING_FISH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case keeps the flags, the mode and the facing of the last case from
        // leaking into this one.
        santa = std::make_unique<_Santa>();
        // Space goes down first so the mode is already holding the fish when feeding is set; the
        // case then shows that even the release of space changes nothing.
        if (c.feeding) {
            key(DOWN, K_SPACE);
            santa->feeding = true;
        }
        for (const KeyEvent& e : c.events) key(e.type, e.key);
        EXPECT_EQ(santa->keyLeft, c.left);
        EXPECT_EQ(santa->keyRight, c.right);
        EXPECT_EQ(santa->keyUp, c.up);
        EXPECT_EQ(santa->keyDown, c.down);
        EXPECT_EQ(santa->animMode, c.anim);
        EXPECT_EQ(santa->facingLeft, c.facingLeft);
    }
}

// Santa walks with the keys bound now, and no longer with those they replaced.
TEST_F(SantaTest, ReboundKeysWalkAndHoldTheFishInsteadOfTheDefaults)
{
    // Both rebinds must yield std::nullopt, or the test stops here before any key is pressed.
    ASSERT_EQ(bindKey(Action::WalkLeft, ALLEGRO_KEY_J), std::nullopt);
    ASSERT_EQ(bindKey(Action::Fish, ALLEGRO_KEY_F), std::nullopt);
    // The left arrow and A both walked left under the defaults, so neither setting keyLeft shows
    // that J replaced them.
    key(DOWN, K_LEFT);
    key(DOWN, ALLEGRO_KEY_A);
    EXPECT_FALSE(santa->keyLeft);
    key(DOWN, ALLEGRO_KEY_J);
    EXPECT_TRUE(santa->keyLeft);
    EXPECT_EQ(santa->facingLeft, 1);
    key(UP, ALLEGRO_KEY_J);
    EXPECT_FALSE(santa->keyLeft);
    // Space no longer starts the fish once Fish is bound to F.
    key(DOWN, K_SPACE);
    EXPECT_NE(santa->animMode, SANTA_HOLDING_FISH);
    key(DOWN, ALLEGRO_KEY_F);
    EXPECT_EQ(santa->animMode, SANTA_HOLDING_FISH);
    // Restores the default bindings so the tests that follow see the arrows, W A S D and space
    // again.
    resetBindings();
}

TEST_F(SantaTest, ReleaseOfSpaceShowsSantaIdleEvenWithAnArrowFlagSet)
{
    // The feeding ended with space still down; an arrow then sets its flag before space is released.
    key(DOWN, K_SPACE);
    // Setting idle by hand stands for a feeding that has just ended while space is still held.
    santa->animMode = SANTA_IDLE;
    key(DOWN, K_RIGHT);
    key(UP, K_SPACE);
    EXPECT_TRUE(santa->keyRight);
    // The space release forces idle even though keyRight stays set, so the mode no longer follows
    // the arrow flags.
    EXPECT_EQ(santa->animMode, SANTA_IDLE);
}

TEST_F(SantaTest, ReleaseKeysForgetsTheArrowsAndSpaceButNotAFeeding)
{
    key(DOWN, K_RIGHT);
    key(DOWN, K_UP);
    // releaseKeys clears every arrow flag and drops the running mode back to idle.
    santa->releaseKeys();
    EXPECT_FALSE(santa->keyRight || santa->keyUp || santa->keyLeft || santa->keyDown);
    EXPECT_EQ(santa->animMode, SANTA_IDLE);

    key(DOWN, K_SPACE);
    // It also ends the holding-fish mode that space started.
    santa->releaseKeys();
    EXPECT_EQ(santa->animMode, SANTA_IDLE);

    // While he feeds a dolphin no key reaches him, so none is let go either.
    key(DOWN, K_SPACE);
    santa->feeding = true;
    santa->releaseKeys();
    EXPECT_EQ(santa->animMode, SANTA_HOLDING_FISH);
}

TEST_F(SantaTest, KeysAreRecordedWhileMovementIsOff)
{
    // The later check of scrollX against 600 shows the first two values are the scroll. Santa
    // stands in the camera band, so the key is the only cause of any speed.
    place(600, 300, 1230, 630);
    key(DOWN, K_RIGHT);
    // tick with false as its second argument leaves movement off, yet the held key is still
    // recorded. The first tick with movement on therefore accelerates at once.
    for (int i = 0; i < 5; ++i) tick(0, false);
    EXPECT_EQ(santa->vx, 0);
    tick();
    EXPECT_GT(santa->vx, 0);
}

// Velocity, in the middle of the level so that the camera follows.
class SantaSpeedTest : public SantaTest {
protected:
    void SetUp() override
    {
        SantaTest::SetUp();
        // With scroll 300,200 Santa stands mid-level, so neither the level ends nor the outer
        // bounds interfere.
        place(300, 200, 930, 530);
    }
    // Fills the collision picture with the ice colour, which the probe test shows sets speedFactor
    // to 0.2.
    void makeIce() { fill(map.collisionPixels, 220, 228, 233); }
};

TEST_F(SantaSpeedTest, OnGroundAbout40TicksToFullSpeedAndAsManyToStop)
{
    struct Case {
        int key;
        // Points at one of Santa's velocity fields. The loop never recreates santa, so these
        // pointers stay valid for every case.
        float* v;
        float sign;
    } cases[] = {{K_RIGHT, &santa->vx, 1}, {K_LEFT, &santa->vx, -1}, {K_DOWN, &santa->vy, 1},
                 {K_UP, &santa->vy, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        place(300, 200, 930, 530);
        // Both axes are zeroed, because a case only waits for its own axis to stop.
        santa->vx = santa->vy = 0;
        key(DOWN, c.key);
        // Full speed after about 40 ticks; held further, friction and the key take turns
        // around 4, since the key only accelerates below it.
        int ticksToFull = 0;
        for (int t = 1; t <= 60; ++t) {
            tick();
            const float v = *c.v * c.sign;
            if (t == 1) {
                // On ground the key adds 0.1 per tick, so reaching 4 takes 4 / 0.1 = 40 ticks.
                // Float rounding of the sums can push that to 41, hence the range checked below.
                EXPECT_NEAR(v, 0.1, 1e-6);
            }
            // 3.999 rather than 4 absorbs the rounding of forty float additions of 0.1.
            if (ticksToFull == 0 && v >= 3.999f) ticksToFull = t;
            if (ticksToFull != 0) {
                EXPECT_GE(v, 3.89f) << "tick " << t;
                EXPECT_LT(v, 4.11f) << "tick " << t;
            }
        }
        EXPECT_GE(ticksToFull, 40);
        EXPECT_LE(ticksToFull, 41);

        key(UP, c.key);
        int slowing = 0;
        // The cap of 100 ticks ends the loop even if the speed never reaches exactly zero.
        while (*c.v != 0 && slowing < 100) {
            tick();
            ++slowing;
        }
        // Stopping in 40 to 42 ticks means ground friction also takes about 0.1 per tick off the
        // speed of 4.
        EXPECT_GE(slowing, 40);
        EXPECT_LE(slowing, 42);
    }
}

TEST_F(SantaSpeedTest, OnIceAccelerationHasAFloorAndFrictionIsFaint)
{
    makeIce();
    // The probe reads the ground during a tick, so speedFactor only shows the ice after one tick.
    tick();  // the probe finds the ice
    ASSERT_DOUBLE_EQ(santa->speedFactor, 0.2);
    key(DOWN, K_RIGHT);
    tick();
    // On ice the first step is 0.04, not 0.1 × 0.2 = 0.02; this is the floor in the test's name.
    // At 0.04 per tick the speed of 4 needs about 100 ticks, so 120 are enough.
    EXPECT_NEAR(santa->vx, 0.04, 1e-6);
    for (int t = 0; t < 120; ++t) tick();
    EXPECT_GE(santa->vx, 4.0f - 1e-4f);
    const float full = santa->vx;

    key(UP, K_RIGHT);
    tick();
    // Ice friction removes only 0.02 per tick, so sliding from 4 to a stop takes about 4 / 0.02 =
    // 200 ticks.
    EXPECT_NEAR(santa->vx, full - 0.02, 1e-5);
    // Counting starts at 1 for the tick already spent on the first 0.02.
    int sliding = 1;
    while (santa->vx != 0 && sliding < 400) {
        tick();
        ++sliding;
    }
    EXPECT_GE(sliding, 199);
    EXPECT_LE(sliding, 205);
}

// Each tick accelerates with the factor the previous tick's probe left. Onto ice the steps are
// therefore 0.1 then 0.04, and off the ice 0.04 then 0.1.
TEST_F(SantaSpeedTest, TheIceFactorTakesEffectOneTickLate)
{
    // Ice under the probe from the start: the first tick still accelerates by ground rules.
    struct Case {
        bool iceFirst;
        double first, second;
    } cases[] = {{true, 0.1, 0.04}, {false, 0.04, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iceFirst ? "onto ice" : "off the ice");
        place(300, 200, 930, 530);
        santa->vx = santa->vy = 0;
        // The factor is set to what the previous surface would have left, because Santa carries
        // over between cases.
        santa->speedFactor = c.iceFirst ? 1.0 : 0.2;
        if (c.iceFirst)
            makeIce();
        else
            fill(map.collisionPixels, kPlain[0], kPlain[1], kPlain[2]);
        key(DOWN, K_RIGHT);
        tick();
        EXPECT_NEAR(santa->vx, c.first, 1e-6);
        tick();
        EXPECT_NEAR(santa->vx, c.first + c.second, 1e-6);
        // The key is released so the next case starts without it; the velocity reset above clears
        // the rest.
        key(UP, K_RIGHT);
    }
}

TEST_F(SantaSpeedTest, DiagonalReachesFullSpeedOnBothAxes)
{
    key(DOWN, K_RIGHT);
    key(DOWN, K_DOWN);
    // Fifty ticks exceed the 40 each axis needs. Both axes reach 4 on their own, so the diagonal
    // speed is not scaled down.
    for (int t = 0; t < 50; ++t) tick();
    EXPECT_GE(santa->vx, 3.999f);
    EXPECT_GE(santa->vy, 3.999f);
}

// The probes, relative to the top-left of the foot box (world corner + 18, + 53). Santa
// stands inside the camera band, so a tick moves only what the case asks for.
const int cx = 1230 + 18, cy = 530 + 53;

// Only the pixel at +14,+3 from the foot box counts; each neighbour one step off in either axis is
// ignored. A blue pixel there sets inSea and an ice-coloured one sets the factor to 0.2. With no
// hit the factor reads 1.0.
TEST_F(SantaTest, TheGroundProbeReadsOnePixel)
{
    struct Case {
        int dx, dy;
        bool sea;
        bool seaExpected;
        double speedFactor;
    } cases[] = {
        {14, 3, true, true, 1.0},   {13, 3, true, false, 1.0},  {15, 3, true, false, 1.0},
        {14, 2, true, false, 1.0},  {14, 4, true, false, 1.0},  {0, 0, true, false, 1.0},
        {14, 3, false, false, 0.2}, {14, 2, false, false, 1.0}, {13, 3, false, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.sea ? "sea" : "ice") << " at +" << c.dx << ",+" << c.dy);
        reset();
        place(600, 200, 1230, 530);
        if (c.sea)
            map.collisionPixels.set(cx + c.dx, cy + c.dy, 0, 0, 255);
        else
            map.collisionPixels.set(cx + c.dx, cy + c.dy, 220, 228, 233);
        // A single tick is enough for the probe to read the pixel.
        tick();
        EXPECT_EQ(santa->inSea, c.seaExpected);
        EXPECT_DOUBLE_EQ(santa->speedFactor, c.speedFactor);
    }
}

TEST_F(SantaTest, TheProbeNeverClearsInSeaAndReadsNothingOutsideTheLevel)
{
    place(600, 200, 1230, 530);
    santa->inSea = true;
    // No sea pixel lies under the probe, yet inSea stays true, so the probe can set it but never
    // clear it.
    tick();
    EXPECT_TRUE(santa->inSea);

    // The outer bounds of the camera rules put the foot box off the pictures.
    struct Case {
        float sx, sy, x, y;
    } cases[] = {{0, 0, -80, 5}, {1280, 520, 1280, 720}, {0, 520, -80, 720}, {1280, 0, 1280, 5}};
    fill(map.collisionPixels, 0, 0, 255);  // sea everywhere on the pictures
    for (const Case& c : cases) {
        santa->inSea = false;
        // The factor starts at 0.5 so that reading 1.0 afterwards shows a tick off the pictures
        // resets it.
        santa->speedFactor = 0.5;
        map.scrollX = c.sx;
        map.scrollY = c.sy;
        santa->x = c.x;
        santa->y = c.y;
        // Each velocity points outward, so the camera rules hold Santa at the outer bound during
        // the tick.
        santa->vx = c.x < 0 ? -1.0f : 1.0f;
        santa->vy = c.y < 100 ? -1.0f : 1.0f;
        tick();
        EXPECT_FALSE(santa->inSea) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(santa->speedFactor, 1.0);
    }
}

// Only columns +0 to +28 of the one row ahead of the feet stop Santa. A wall one column outside,
// one row off, or on the other side of the feet lets him move.
TEST_F(SantaTest, VerticalCollisionTestsTwentyNineColumnsAtTheRowAheadOfTheFeet)
{
    // The key is held, so the speed grows by 0.1 before the test: moving up at 2.55 the test
    // row is trunc(cy - 2.55) = cy - 3; moving down it is trunc(cy + 4 + 2.55) = cy + 6.
    struct Case {
        float vy;
        int dx, dRow;
        bool stops;
    } cases[] = {
        {-2.45f, 0, -3, true},   {-2.45f, 14, -3, true},  {-2.45f, 28, -3, true},
        {-2.45f, -1, -3, false}, {-2.45f, 29, -3, false}, {-2.45f, 10, -2, false},
        {-2.45f, 10, -4, false}, {-2.45f, 10, 6, false},  {2.45f, 0, 6, true},
        {2.45f, 28, 6, true},    {2.45f, 29, 6, false},   {2.45f, 10, 5, false},
        {2.45f, 10, 7, false},   {2.45f, 10, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vy " << c.vy << " wall at +" << c.dx << ", " << c.dRow);
        reset();
        place(600, 200, 1230, 530);
        santa->vy = c.vy;
        // Holding the key in the direction of motion makes the speed grow by the known 0.1.
        // Friction would otherwise change it and shift the row being tested.
        santa->keyUp = c.vy < 0;
        santa->keyDown = c.vy > 0;
        map.collisionPixels.set(cx + c.dx, cy + c.dRow, 0, 0, 0);
        const float y0 = santa->y;
        tick();
        if (c.stops) {
            EXPECT_EQ(santa->vy, 0);
            // A stop also leaves y unchanged, so Santa is not moved toward the wall on that tick.
            EXPECT_EQ(santa->y, y0);
        } else {
            EXPECT_NE(santa->vy, 0);
        }
    }
}

// Moving right only column cx + 31 is tested, and moving left only cx − 4, each at rows +1 to +3.
// Speeds of 0.1 and 4 hit the same column, and a wall on the side he moves away from never stops
// him.
TEST_F(SantaTest, HorizontalCollisionTestsThreeRowsAtFixedColumnsWhateverTheSpeed)
{
    struct Case {
        float vx;
        int col, dy;
        bool stops;
    } cases[] = {
        {4, cx + 31, 1, true},   {4, cx + 31, 3, true},   {0.1f, cx + 31, 2, true},
        {4, cx + 31, 0, false},  {4, cx + 31, 4, false},  {4, cx + 30, 2, false},
        {4, cx + 32, 2, false},  {4, cx - 4, 2, false},   {-4, cx - 4, 1, true},
        {-0.1f, cx - 4, 3, true}, {-4, cx - 3, 2, false}, {-4, cx - 5, 2, false},
        {-4, cx + 31, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vx " << c.vx << " wall at column " << c.col << ", +" << c.dy);
        reset();
        place(600, 200, 1230, 530);
        santa->vx = c.vx;
        santa->accel = 0;  // no friction: the speed stays as given
        map.collisionPixels.set(c.col, cy + c.dy, 0, 0, 0);
        tick();
        // A stop shows up as vx being set to 0.
        EXPECT_EQ(santa->vx == 0, c.stops);
    }
}

// The horizontal band runs from 600 to 660 and the vertical from 320 to 340. Scroll is clamped to
// 0–1280 and 0–520. At the level ends Santa moves freely up to the outer bounds −80 and 1280, or 5
// and 720, where his speed is zeroed. In "middle, pushes right", 659 + 3 passes 660: Santa is held
// at 660 while the scroll moves by the full 3 to 503, and the delta is 3.
TEST_F(SantaTest, CameraFollowsTheTableOnBothAxes)
{
    struct Case {
        const char* name;
        bool horizontal;
        float scroll, pos, v;
        float scrollAfter, posAfter, vAfter, delta;
    } cases[] = {
        {"left end, free", true, 0, 500, 3, 0, 503, 3, 0},
        {"left end, outer bound", true, 0, -78, -3, 0, -80, 0, 0},
        {"left end, just at the bound", true, 0, -77, -3, 0, -80, 0, 0},
        {"left end, just inside", true, 0, -76.5f, -3, 0, -79.5f, -3, 0},
        {"left end, scrolls", true, 0, 658, 3, 3, 658, 3, 3},
        {"left end, scrolls at 660", true, 0, 657, 3, 3, 657, 3, 3},
        {"right end, free", true, 1280, 700, -3, 1280, 697, -3, 0},
        {"right end, scrolls", true, 1280, 602, -3, 1277, 602, -3, -3},
        {"right end, scrolls at 600", true, 1280, 603, -3, 1277, 603, -3, -3},
        {"right end, outer bound", true, 1280, 1278, 3, 1280, 1280, 0, 0},
        {"right end, just at the bound", true, 1280, 1277, 3, 1280, 1280, 0, 0},
        {"middle, inside the band", true, 500, 630, 3, 500, 633, 3, 0},
        {"middle, pushes right", true, 500, 659, 3, 503, 660, 3, 3},
        {"middle, pushes left", true, 500, 601, -3, 497, 600, -3, -3},
        {"middle, clamped to 0", true, 2, 600, -3, 0, 600, -3, 0},
        {"middle, clamped to the limit", true, 1279, 660, 3, 1280, 660, 3, 0},
        {"top, free", false, 0, 100, 3, 0, 103, 3, 0},
        {"top, outer bound is 5", false, 0, 7, -3, 0, 5, 0, 0},
        {"top, scrolls", false, 0, 338, 3, 3, 338, 3, 3},
        {"bottom, free", false, 520, 400, -3, 520, 397, -3, 0},
        {"bottom, scrolls", false, 520, 322, -3, 517, 322, -3, -3},
        {"bottom, outer bound", false, 520, 718, 3, 520, 720, 0, 0},
        {"middle, inside the band", false, 200, 330, 3, 200, 333, 3, 0},
        {"middle, pushes down", false, 200, 339, 3, 203, 340, 3, 3},
        {"middle, pushes up", false, 200, 321, -3, 197, 320, -3, -3},
        {"middle, clamped to 0", false, 1, 320, -3, 0, 320, -3, 0},
        {"middle, clamped to the limit", false, 519, 340, 3, 520, 340, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.name);
        placeOnOneAxis(c.horizontal, c.scroll, c.pos, c.v);
        // Both deltas are preset to 99 so each expected value proves the tick wrote it.
        map.scrollDeltaX = map.scrollDeltaY = 99;
        tick();
        EXPECT_EQ(c.horizontal ? map.scrollX : map.scrollY, c.scrollAfter);
        EXPECT_EQ(c.horizontal ? santa->x : santa->y, c.posAfter);
        EXPECT_EQ(c.horizontal ? santa->vx : santa->vy, c.vAfter);
        EXPECT_EQ(c.horizontal ? map.scrollDeltaX : map.scrollDeltaY, c.delta);
        // The other axis stays put.
        EXPECT_EQ(c.horizontal ? map.scrollDeltaY : map.scrollDeltaX, 0);
        // The expectations assume the fixture puts Santa at 330 or 630 on the axis not under test.
        EXPECT_EQ(c.horizontal ? santa->y : santa->x, c.horizontal ? 330 : 630);
    }
}

// Scroll at an end can step past its limit by one velocity. With scroll 1280, pos 590 and v 3 it
// becomes 1283 with a delta of 3. The next tick clamps it back to 1280 with a delta of 0.
TEST_F(SantaTest, AtAnEndTheScrollMovesUnclampedAndIsClampedOnTheNextTick)
{
    struct Case {
        bool horizontal;
        float scroll, pos, v;
        float firstScroll, limit;
    } cases[] = {
        {true, 1280, 590, 3, 1283, 1280},  // at the right end, moving right left of the band
        {true, 0, 670, -3, -3, 0},         // at the left end, moving left right of the band
        {false, 520, 300, 3, 523, 520},
        {false, 0, 350, -3, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.scroll);
        placeOnOneAxis(c.horizontal, c.scroll, c.pos, c.v);
        tick();
        EXPECT_EQ(c.horizontal ? map.scrollX : map.scrollY, c.firstScroll);
        EXPECT_EQ(c.horizontal ? map.scrollDeltaX : map.scrollDeltaY, c.v);
        tick();
        EXPECT_EQ(c.horizontal ? map.scrollX : map.scrollY, c.limit);
        EXPECT_EQ(c.horizontal ? map.scrollDeltaX : map.scrollDeltaY, 0);
    }
}

// Both counters run while Santa stands still. The idle frame steps every 9 ticks through 5 frames
// and wraps at 45. The run frame steps every 5 ticks through 4 frames and wraps at 20.
TEST_F(SantaTest, AnimationFramesAdvanceEveryNineAndFiveTicks)
{
    struct Case {
        int ticks, idleFrame, runFrame;
    } cases[] = {{8, 0, 1}, {9, 1, 1}, {10, 1, 2}, {19, 2, 3}, {20, 2, 0}, {44, 4, 0}, {45, 0, 1}};
    for (const Case& c : cases) {
        // A fresh Santa starts both counters at zero for each tick count.
        santa = std::make_unique<_Santa>();
        place(600, 200, 1230, 530);
        for (int t = 0; t < c.ticks; ++t) tick();
        EXPECT_EQ(santa->idleFrame, c.idleFrame) << c.ticks << " ticks";
        EXPECT_EQ(santa->runFrame, c.runFrame) << c.ticks << " ticks";
    }
}

TEST_F(SantaTest, WithMovementOffOnlyTheDelayFadingAndRadarRun)
{
    place(600, 200, 1230, 530);
    // Tiles are 32 pixels, as 0.03125 = 1/32 shows. The point 1262,589 gives column trunc(39.44) =
    // 39 and row trunc(18.41) = 18.
    const int row = static_cast<int>((530 + 59) * 0.03125), col = static_cast<int>((1230 + 32) * 0.03125);
    setCode(row, col, 5);
    // A sea pixel sits at the probe spot, so inSea staying false shows the probe did not run.
    map.collisionPixels.set(1230 + 18 + 14, 530 + 53 + 3, 0, 0, 255);
    key(DOWN, K_RIGHT);
    santa->vx = 2;
    santa->vy = -1;
    santa->footstepDelay = 3;
    santa->footsteps.push_back(new _Footstep(1, 2, 0.9f));
    map.scrollDeltaX = 7;
    map.scrollDeltaY = 8;
    const float x0 = santa->x, y0 = santa->y;

    // With movement off, position, velocity, animation counters, the probe and the camera stay
    // frozen. The footstep delay drops by 1 and the footstep fades from 0.9 to 0.895. The radar
    // reads 0.3 with code 5 under Santa.
    tick(500, false);

    EXPECT_EQ(santa->x, x0);
    EXPECT_EQ(santa->y, y0);
    EXPECT_EQ(santa->vx, 2);
    EXPECT_EQ(santa->vy, -1);
    EXPECT_EQ(santa->idleTick, 0);
    EXPECT_EQ(santa->runTick, 0);
    EXPECT_FALSE(santa->inSea);
    EXPECT_EQ(map.scrollX, 600);
    EXPECT_EQ(map.scrollDeltaX, 7);
    EXPECT_EQ(map.scrollDeltaY, 8);
    EXPECT_EQ(santa->footstepDelay, 2);
    ASSERT_EQ(santa->footsteps.size(), 1u);
    EXPECT_NEAR(santa->footsteps[0]->alpha, 0.895, 1e-6);
    EXPECT_DOUBLE_EQ(santa->radar, 0.3);
}

}  // namespace
