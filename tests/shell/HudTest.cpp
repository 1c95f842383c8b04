#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Window.h"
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

// A line of the main font below where it starts, its outline and shadow included.
constexpr int MAIN_LINE = 34;
// A line of the small font.
constexpr int SMALL_LINE = 30;
// The text boxes of the two counters and of the radar's label: each ends where the next piece
// begins (the lives where the fish icon stands, the label at the radar).
constexpr int LIVES_BOX[] = {HUD_LIVES_X, HUD_COUNTER_Y, HUD_FISH_ICON_X, HUD_COUNTER_Y + MAIN_LINE};
constexpr int FISH_BOX[] = {HUD_FISH_X, HUD_COUNTER_Y, WINDOW_WIDTH, HUD_COUNTER_Y + MAIN_LINE};
constexpr int LABEL_BOX[] = {HUD_RADAR_LABEL_X, HUD_RADAR_LABEL_Y, HUD_RADAR_X - 5,
                             HUD_RADAR_LABEL_Y + SMALL_LINE};
// Each message line's band, its shadow included, with a few rows of margin.
constexpr int FIRST_LINE_BAND[] = {HUD_MESSAGE_FIRST_Y - 5, HUD_MESSAGE_FIRST_Y + 40};
constexpr int SECOND_LINE_BAND[] = {HUD_MESSAGE_SECOND_Y - 5, HUD_MESSAGE_SECOND_Y + 40};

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
    // The pixels drawn between rows y0 and y1, cut to the smallest box holding every pixel
    // that is not the background, with the box's size in front; empty when nothing was drawn.
    std::vector<uint32_t> drawnIn(int y0, int y1)
    {
        ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(
            gSystem->imgBuffer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        auto at = [region](int x, int y) {
            return *reinterpret_cast<const uint32_t*>(static_cast<const char*>(region->data) +
                                                      y * region->pitch + x * 4);
        };
        const uint32_t background = at(0, y0);
        int left = WINDOW_WIDTH, right = -1, top = y1, bottom = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < WINDOW_WIDTH; ++x)
                if (at(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        std::vector<uint32_t> box;
        if (right >= 0) {
            box = {static_cast<uint32_t>(right - left + 1), static_cast<uint32_t>(bottom - top + 1)};
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x) box.push_back(at(x, y));
        }
        al_unlock_bitmap(gSystem->imgBuffer);
        return box;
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
    // 0.3 and 0.6 of the bar's 118 px are 35.4 and 70.8: the bar's pixels end in the column below.
    const int x0 = HUD_RADAR_BAR_X;
    for (const Case c : {Case{0, -1}, Case{0.3, x0 + 35}, Case{0.6, x0 + 70},
                         Case{1, x0 + HUD_RADAR_BAR_WIDTH - 1}}) {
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
                    EXPECT_GE(y, HUD_RADAR_BAR_Y);
                    EXPECT_LT(y, HUD_RADAR_BAR_Y + HUD_RADAR_BAR_HEIGHT);
                }
            }
        }
        al_unlock_bitmap(without);
        al_unlock_bitmap(gSystem->imgBuffer);
        al_destroy_bitmap(without);
        if (c.lastColumn < 0) {
            EXPECT_EQ(lastChanged, -1);
        } else {
            EXPECT_GE(firstChanged, HUD_RADAR_BAR_X);
            EXPECT_LE(lastChanged, c.lastColumn + 1);
            EXPECT_GE(lastChanged, c.lastColumn - 2);
        }
    }
}

TEST_F(HudTest, CountersAndIconsShowExceptInVictory)
{
    render(drawHud);
    EXPECT_GT(notBackground(HUD_SANTA_ICON_X, HUD_SANTA_ICON_Y, HUD_SANTA_ICON_X + 50,
                            HUD_SANTA_ICON_Y + 49),
              100);  // Santa icon
    const auto white = exactly(255, 255, 255);
    EXPECT_GT(count(LIVES_BOX[0], LIVES_BOX[1], LIVES_BOX[2], LIVES_BOX[3], white), 20);
    EXPECT_GT(count(FISH_BOX[0], FISH_BOX[1], FISH_BOX[2], FISH_BOX[3], white), 20);
    EXPECT_GT(count(LABEL_BOX[0], LABEL_BOX[1], LABEL_BOX[2], LABEL_BOX[3], white), 20);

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
        const int* first = FIRST_LINE_BAND;
        const int* second = SECOND_LINE_BAND;
        EXPECT_GT(count(0, first[0], WINDOW_WIDTH, first[1], exactly(255, 255, 255)), 100);
        EXPECT_EQ(count(0, first[0], WINDOW_WIDTH, first[1], near(c.r, c.g, c.b)), 0);
        EXPECT_GT(count(0, second[0], WINDOW_WIDTH, second[1], near(c.r, c.g, c.b)), 100);
    }
    for (int state : {STATE_PLAYING, STATE_SPOTTED, STATE_FEEDING, STATE_START_SCREEN}) {
        gameState = state;
        render(drawMessages);
        EXPECT_EQ(notBackground(0, 0, 1280, 720), 0) << state;
    }
}

// The lines read as written: each band of the message compared, cut to what was drawn, with
// the same words drawn on their own.
TEST_F(HudTest, EachBlackScreenSaysItsLinesWordForWord)
{
    struct Case {
        int state;
        const char* first;
        const char* second;
        ALLEGRO_COLOR secondColour;
    };
    const ALLEGRO_COLOR red = al_map_rgb_f(1, 0.3f, 0.3f);
    const Case cases[] = {
        {STATE_CAUGHT_FOOTSTEPS, "Your footsteps were seen by a penguin!", "You lost a fish!", red},
        {STATE_CAUGHT_SEEN, "You were seen by a penguin!", "You lost a fish!", red},
        {STATE_LOST_LIFE, "You fell into the freezing sea!", "You lost a life!", red},
        {STATE_OUT_OF_LIVES, "You ran out of lives and have to return to the North Pole!", "Bad luck, Santa!", red},
        {STATE_OUT_OF_FISH, "You ran out of fish and have to return to the North Pole!", "Bad luck, Santa!", red},
        {STATE_DOLPHIN_SAVED, "You found and fed a dolphin!", "The dolphin regained strength and swam home!",
         al_map_rgb_f(0.5f, 0.5f, 1)},
        {STATE_VICTORY, "You saved all the dolphins!!", "CONGRATULATIONS SANTA!", al_map_rgb_f(0.5f, 1, 0.5f)},
    };
    // The first line's band and the second's, shadows included.
    const int bands[2][2] = {{HUD_MESSAGE_FIRST_Y - 8, HUD_MESSAGE_SECOND_Y - 8},
                             {HUD_MESSAGE_SECOND_Y - 8, HUD_MESSAGE_SECOND_Y + 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        gameState = c.state;
        render(drawMessages);
        const std::vector<uint32_t> shown[2] = {drawnIn(bands[0][0], bands[0][1]),
                                                drawnIn(bands[1][0], bands[1][1])};
        gameState = STATE_PLAYING;
        render([&c] {
            gSystem->drawShadowText(gSystem->fontMain, al_map_rgb_f(1, 1, 1), WINDOW_CENTRE_X,
                                    HUD_MESSAGE_FIRST_Y,
                                    TEXT_CENTRED, c.first);
            gSystem->drawShadowText(gSystem->fontMain, c.secondColour, WINDOW_CENTRE_X,
                                    HUD_MESSAGE_SECOND_Y,
                                    TEXT_CENTRED, c.second);
        });
        ASSERT_FALSE(shown[0].empty());
        ASSERT_FALSE(shown[1].empty());
        EXPECT_LT(shown[0][0], static_cast<uint32_t>(WINDOW_WIDTH)) << "the first line runs off the window";
        EXPECT_TRUE(shown[0] == drawnIn(bands[0][0], bands[0][1])) << "first line differs";
        EXPECT_TRUE(shown[1] == drawnIn(bands[1][0], bands[1][1])) << "second line differs: " << c.second;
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
    const int message[] = {0, FIRST_LINE_BAND[0], WINDOW_WIDTH, FIRST_LINE_BAND[1]};
    const int counters[] = {HUD_LIVES_X, HUD_COUNTER_Y, WINDOW_WIDTH, HUD_COUNTER_Y + MAIN_LINE};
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
    // The fish's box stops a column short of the window's edge: the check reads round each pixel.
    for (const Text t : {Text{"lives", LIVES_BOX[0], LIVES_BOX[1], LIVES_BOX[2], LIVES_BOX[3]},
                         Text{"fish", FISH_BOX[0], FISH_BOX[1], FISH_BOX[2] - 1, FISH_BOX[3]},
                         Text{"radar label", LABEL_BOX[0], LABEL_BOX[1], LABEL_BOX[2], LABEL_BOX[3]}}) {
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
    const int firstLineTop = HUD_MESSAGE_FIRST_Y - 8;
    EXPECT_GT(count(600, 200, 680, firstLineTop, gold), 100);
    EXPECT_EQ(count(0, firstLineTop, 1280, 720, gold), 0);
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
