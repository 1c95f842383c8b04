#include <gtest/gtest.h>

#include <functional>

#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/Hud.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "world/Map.h"

using testsupport::GameHarness;

namespace {

// Draws the HUD or the messages onto the off-screen buffer over a known background and
// counts pixels by colour in a rectangle.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<GameHarness>();
        gameState = STATE_PLAYING;
    }
    void TearDown() override { game_.reset(); }

    void render(const std::function<void()>& draw)
    {
        gSystem->targetImgBuffer();
        al_clear_to_color(al_map_rgb(10, 200, 10));  // a green no picture of ours uses
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        draw();
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& match)
    {
        ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(
            gSystem->imgBuffer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        int hits = 0;
        for (int y = y0; y < y1; ++y) {
            const unsigned char* row = static_cast<const unsigned char*>(region->data) + y * region->pitch;
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = row + x * 4;
                if (match(p[0], p[1], p[2])) ++hits;
            }
        }
        al_unlock_bitmap(gSystem->imgBuffer);
        return hits;
    }
    int notBackground(int x0, int y0, int x1, int y1)
    {
        return count(x0, y0, x1, y1, [](int r, int g, int b) { return !(r == 10 && g == 200 && b == 10); });
    }
    // Pixels of the green that are not the green dimmed (text or its outline drawn there).
    int notDimmedGreen(int x0, int y0, int x1, int y1)
    {
        return count(x0, y0, x1, y1, [](int r, int g, int b) { return !(g > 40 && g < 120 && r < 10 && b < 10); });
    }
    static std::function<bool(int, int, int)> exactly(int r, int g, int b)
    {
        return [=](int pr, int pg, int pb) { return pr == r && pg == g && pb == b; };
    }

    std::unique_ptr<GameHarness> game_;
};

TEST_F(HudTest, RadarBarIsAsLongAsTheRadarSays)
{
    struct Case {
        double radar;
        int lastColumn;  // last screen column the bar may cover, -1 for none
    };
    for (const Case c : {Case{0, -1}, Case{0.3, 127 + 35}, Case{0.6, 127 + 70}, Case{1, 127 + 117}}) {
        SCOPED_TRACE(c.radar);
        gSanta->radar = c.radar;
        // The bar alone: drawn over the frame, compared with the frame without it.
        render([] {
            const double keep = gSanta->radar;
            gSanta->radar = 0;
            drawHud();
            gSanta->radar = keep;
        });
        ALLEGRO_BITMAP* without = al_clone_bitmap(gSystem->imgBuffer);
        render(drawHud);
        ALLEGRO_LOCKED_REGION* a = al_lock_bitmap(gSystem->imgBuffer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        ALLEGRO_LOCKED_REGION* b = al_lock_bitmap(without, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        int firstChanged = 10000, lastChanged = -1;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 400; ++x) {
                const uint32_t pa = *reinterpret_cast<const uint32_t*>(static_cast<const char*>(a->data) + y * a->pitch + x * 4);
                const uint32_t pb = *reinterpret_cast<const uint32_t*>(static_cast<const char*>(b->data) + y * b->pitch + x * 4);
                if (pa != pb) {
                    firstChanged = std::min(firstChanged, x);
                    lastChanged = std::max(lastChanged, x);
                    EXPECT_GE(y, 30);
                    EXPECT_LT(y, 50);
                }
            }
        }
        al_unlock_bitmap(without);
        al_unlock_bitmap(gSystem->imgBuffer);
        al_destroy_bitmap(without);
        if (c.lastColumn < 0) {
            EXPECT_EQ(lastChanged, -1);
        } else {
            EXPECT_GE(firstChanged, 127);
            EXPECT_LE(lastChanged, c.lastColumn + 1);
            EXPECT_GE(lastChanged, c.lastColumn - 2);
        }
    }
}

TEST_F(HudTest, CountersAndIconsShowExceptInVictory)
{
    render(drawHud);
    EXPECT_GT(notBackground(1060, 11, 1110, 60), 100);          // Santa icon
    EXPECT_GT(count(1116, 30, 1166, 64, exactly(255, 255, 255)), 20);  // lives
    EXPECT_GT(count(1234, 30, 1280, 64, exactly(255, 255, 255)), 20);  // fish
    EXPECT_GT(count(30, 30, 120, 60, exactly(255, 255, 255)), 20);     // "Radar:"

    gameState = STATE_VICTORY;
    render(drawHud);
    EXPECT_EQ(notBackground(0, 0, 1280, 100), 0);
}

TEST_F(HudTest, EachBlackScreenHasItsTwoLinesInTheirColours)
{
    struct Case {
        int state;
        int r, g, b;  // second line
    };
    const Case cases[] = {{STATE_CAUGHT_FOOTSTEPS, 255, 77, 77}, {STATE_CAUGHT_SEEN, 255, 77, 77},
                          {STATE_LOST_LIFE, 255, 77, 77},        {STATE_OUT_OF_LIVES, 255, 77, 77},
                          {STATE_OUT_OF_FISH, 255, 77, 77},      {STATE_DOLPHIN_SAVED, 128, 128, 255},
                          {STATE_VICTORY, 128, 255, 128}};
    auto near = [](int r, int g, int b) {
        return [=](int pr, int pg, int pb) {
            return std::abs(pr - r) <= 1 && std::abs(pg - g) <= 1 && std::abs(pb - b) <= 1;
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        gameState = c.state;
        render(drawMessages);
        EXPECT_GT(count(0, 315, 1280, 360, exactly(255, 255, 255)), 100);
        EXPECT_EQ(count(0, 315, 1280, 360, near(c.r, c.g, c.b)), 0);
        EXPECT_GT(count(0, 365, 1280, 410, near(c.r, c.g, c.b)), 100);
    }
    for (int state : {STATE_PLAYING, STATE_SPOTTED, STATE_FEEDING, STATE_START_SCREEN}) {
        gameState = state;
        render(drawMessages);
        EXPECT_EQ(notBackground(0, 0, 1280, 720), 0) << state;
    }
}

TEST_F(HudTest, TheDolphinsThanksStandBesideSanta)
{
    gameState = STATE_DOLPHIN_THANKS;
    gSanta->x = 600;
    gSanta->y = 300;
    auto yellow = [](int r, int g, int b) { return r == 255 && g == 255 && b >= 20 && b <= 30; };
    struct Case {
        int dolphin;
        int centreX;
    };
    for (const Case c : {Case{0, 540}, Case{1, 735}}) {
        SCOPED_TRACE(c.dolphin);
        gSanta->dolphinIndex = c.dolphin;
        render(drawMessages);
        const int left = count(c.centreX - 150, 385, c.centreX, 420, yellow);
        const int right = count(c.centreX, 385, c.centreX + 150, 420, yellow);
        EXPECT_GT(left, 30);
        EXPECT_GT(right, 30);
        EXPECT_EQ(count(0, 0, 1280, 720, yellow), left + right);
    }
    gSanta->dolphinIndex = 2;
    render(drawMessages);
    EXPECT_EQ(notBackground(0, 0, 1280, 720), 0);
}

// A whole frame as the game composes it: the world, the snow and the HUD lie under the fade,
// the messages over it.
TEST_F(HudTest, TheFadeCoversTheHudButNotTheMessages)
{
    gameState = STATE_CAUGHT_SEEN;
    auto frame = [&](float fade, int x0, int y0, int x1, int y1) {
        gSystem->fade = fade;
        drawFrame();
        ALLEGRO_BITMAP* back = al_get_backbuffer(gSystem->display);
        ALLEGRO_LOCKED_REGION* region =
            al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        int white = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = static_cast<const unsigned char*>(region->data) +
                                         y * region->pitch + x * 4;
                if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
            }
        al_unlock_bitmap(back);
        return white;
    };
    const int message[] = {0, 315, 1280, 360};
    const int counters[] = {1116, 30, 1280, 64};
    // Without the fade both show, so the counts below can tell them apart.
    EXPECT_GT(frame(0, message[0], message[1], message[2], message[3]), 100);
    EXPECT_GT(frame(0, counters[0], counters[1], counters[2], counters[3]), 40);
    EXPECT_GT(frame(1, message[0], message[1], message[2], message[3]), 100);
    EXPECT_EQ(frame(1, counters[0], counters[1], counters[2], counters[3]), 0);
}

}  // namespace

namespace {

// Every white pixel of the text in the rectangle has only dark or white pixels around it:
// an outline all round, so no flake behind it touches the glyphs.
int whiteTouchingBackground(const ALLEGRO_LOCKED_REGION* region, int x0, int y0, int x1, int y1)
{
    auto at = [region](int x, int y) {
        return static_cast<const unsigned char*>(region->data) + y * region->pitch + x * 4;
    };
    int touching = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = at(x, y);
            if (!(p[0] == 255 && p[1] == 255 && p[2] == 255)) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const unsigned char* q = at(x + dx, y + dy);
                    if (q[0] == 10 && q[1] == 200 && q[2] == 10) ++touching;
                }
        }
    return touching;
}

}  // namespace

// Over heavy snow the white counters would melt into the flakes: each is outlined.
TEST_F(HudTest, TheCountersAndTheRadarLabelAreOutlined)
{
    render(drawHud);
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(gSystem->imgBuffer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    struct Text {
        const char* what;
        int x0, y0, x1, y1;
    };
    for (const Text t : {Text{"lives", 1116, 30, 1166, 64}, Text{"fish", 1234, 30, 1279, 64},
                         Text{"radar label", 30, 30, 120, 60}}) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(whiteTouchingBackground(region, t.x0, t.y0, t.x1, t.y1), 0);
    }
    al_unlock_bitmap(gSystem->imgBuffer);
}

// The mark stands above the alarming penguin's head, and only from the alarm to the end of its
// message; over the black screen it rises clear of the message lines.
TEST_F(HudTest, TheAlarmMarkShowsOverTheAlarmingPenguinOnlyWhileItAlarms)
{
    auto gold = [](int r, int g, int b) { return r >= 160 && g >= 120 && b <= 150 && r - b > 80; };
    _Penguin* penguin = gPenguinSystem->penguins.at(2);
    gMap->scrollX = penguin->x - 600;
    gMap->scrollY = penguin->y - 200;  // the penguin at (600, 200) on screen, clear of the lines
    const int px = 600, py = 200;
    struct Case {
        int state;
        bool alarmed;
        bool shows;
    };
    const Case cases[] = {
        {STATE_SPOTTED, true, true},          {STATE_SPOTTED_FADE, true, true},
        {STATE_CAUGHT_FOOTSTEPS, true, true}, {STATE_CAUGHT_SEEN, true, true},
        {STATE_PLAYING, true, false},         {STATE_FREEZING, true, false},
        {STATE_LOST_LIFE, true, false},       {STATE_OUT_OF_FISH, true, false},
        {STATE_SPOTTED, false, false},        {STATE_CAUGHT_SEEN, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << (c.alarmed ? " alarmed" : " reset"));
        gPenguinSystem->reset();
        gMap->scrollX = penguin->x - px;
        gMap->scrollY = penguin->y - py;
        if (c.alarmed) gPenguinSystem->raiseAlarm(penguin, ALARM_FOOTPRINTS_SEEN);
        gameState = c.state;
        render(drawAlarmMark);
        const int above = count(px, py - 60, px + 40, py + 5, gold);
        const int all = count(0, 0, 1280, 720, gold);
        if (c.shows) {
            EXPECT_GT(above, 100);
            EXPECT_EQ(all, above) << "gold drawn away from the penguin";
        } else {
            EXPECT_EQ(all, 0);
        }
    }

    // Behind the message the mark rises above its first line.
    gPenguinSystem->reset();
    gMap->scrollX = penguin->x - 620;
    gMap->scrollY = penguin->y - 336;  // where the pan leaves it: centred on the screen
    gPenguinSystem->raiseAlarm(penguin, ALARM_SANTA_SEEN);
    gameState = STATE_CAUGHT_SEEN;
    render(drawAlarmMark);
    EXPECT_GT(count(600, 200, 680, 312, gold), 100);
    EXPECT_EQ(count(0, 312, 1280, 720, gold), 0);
}

// A paused frame: the game dimmed under "Paused" and a line of keys, low in the window where
// they hide the least: clear of the messages' band, of the middle where the camera keeps Santa,
// and of Santa at his start point.
TEST_F(HudTest, ThePausedFrameDimsTheGameUnderItsTwoLines)
{
    render([] {});
    render(drawPaused);
    // The green behind is darkened, not hidden.
    EXPECT_GT(count(0, 0, 1280, 560, [](int r, int g, int b) { return g > 40 && g < 120 && r < 10 && b < 10; }),
              1280 * 500);
    EXPECT_GT(count(540, 600, 740, 650, exactly(255, 255, 255)), 100);  // "Paused"
    EXPECT_GT(count(100, 650, 1180, 700, exactly(255, 255, 255)), 300);  // the keys
    EXPECT_EQ(count(0, 0, 1280, 560, exactly(255, 255, 255)), 0);  // the messages, the middle
    // Nothing but the dimming where Santa starts.
    const int santaX = static_cast<int>(SANTA_START_X), santaY = static_cast<int>(SANTA_START_Y);
    EXPECT_EQ(notDimmedGreen(santaX, santaY, santaX + SANTA_SPRITE_W, santaY + SANTA_SPRITE_H), 0);
}
