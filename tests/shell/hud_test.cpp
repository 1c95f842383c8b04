/*
 * Tests HUD and message drawing by rendering into gSystem's off-screen buffer over a solid green
 * and counting pixels by colour in fixed screen rectangles. Each test gets a fresh GameHarness,
 * released in TearDown, and starts in STATE_PLAYING. Tests then set gameState or fields of gSanta
 * and call drawHud, drawMessages or drawFrame. The rectangles are hard-coded screen coordinates
 * within 1280 by 720, so they must follow any change of layout in the drawing code.
 */
#include <gtest/gtest.h>

#include <functional>

#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/Hud.h"
#include "shell/System.h"
#include "support/GameHarness.h"

using testsupport::GameHarness;

namespace {

// Draws the HUD or the messages onto the off-screen buffer over a known background and
// counts pixels by colour in a rectangle.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<GameHarness>();
        // Drawing depends on gameState, so each test begins from the playing state.
        gameState = STATE_PLAYING;
    }
    void TearDown() override { game_.reset(); }

    void render(const std::function<void()>& draw)
    {
        gSystem->targetImgBuffer();
        al_clear_to_color(al_map_rgb(10, 200, 10));  // a green no picture of ours uses
        // Sets premultiplied-alpha blending on every render, so earlier drawing cannot leave a
        // different blender behind.
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        draw();
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& match)
    {
        // With ABGR_8888 on a little-endian machine, each pixel's bytes lie in memory as red,
        // green, blue, alpha, hence p[0..2].
        ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(
            gSystem->imgBuffer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        int hits = 0;
        // The rectangle is half-open: columns x0 to x1-1 and rows y0 to y1-1.
        for (int y = y0; y < y1; ++y) {
            // Rows are stepped by the lock's pitch, which need not equal width × 4.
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
    // The last column is 127 + 117 × radar, rounded down: 0.3 gives 162, 0.6 gives 197, 1 gives
    // 244, and radar 0 gives no bar.
    for (const Case c : {Case{0, -1}, Case{0.3, 127 + 35}, Case{0.6, 127 + 70}, Case{1, 127 + 117}}) {
        SCOPED_TRACE(c.radar);
        gSanta->radar = c.radar;
        // The bar alone: drawn over the frame, compared with the frame without it.
        render([] {
            // The radar is restored so the second render draws the bar for this case.
            const double keep = gSanta->radar;
            gSanta->radar = 0;
            drawHud();
            gSanta->radar = keep;
        });
        // A copy is kept because the next render overwrites the buffer.
        ALLEGRO_BITMAP* without = al_clone_bitmap(gSystem->imgBuffer);
        render(drawHud);
        ALLEGRO_LOCKED_REGION* a = al_lock_bitmap(gSystem->imgBuffer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        ALLEGRO_LOCKED_REGION* b = al_lock_bitmap(without, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        // These are sentinels: lastChanged stays -1 when no pixel differs.
        int firstChanged = 10000, lastChanged = -1;
        // Only the top-left 400 × 80 pixels are compared, and every differing pixel must lie in
        // rows 30 to 49.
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
            // The bar's end may be one column past or two columns short of the expected column.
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
    // In victory the top 100 rows stay entirely background.
    EXPECT_EQ(notBackground(0, 0, 1280, 100), 0);
}

TEST_F(HudTest, EachBlackScreenHasItsTwoLinesInTheirColours)
{
    struct Case {
        int state;
        int r, g, b;  // second line
    };
    // Lost states use a red second line, a saved dolphin blue and victory green. The first line is
    // always white.
    const Case cases[] = {{STATE_CAUGHT_FOOTSTEPS, 255, 77, 77}, {STATE_CAUGHT_SEEN, 255, 77, 77},
                          {STATE_LOST_LIFE, 255, 77, 77},        {STATE_OUT_OF_LIVES, 255, 77, 77},
                          {STATE_OUT_OF_FISH, 255, 77, 77},      {STATE_DOLPHIN_SAVED, 128, 128, 255},
                          {STATE_VICTORY, 128, 255, 128}};
    // Matches within 1 on each channel instead of exactly.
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
        // The first line must not use the second line's colour, so the two lines cannot be
        // swapped.
        EXPECT_EQ(count(0, 315, 1280, 360, near(c.r, c.g, c.b)), 0);
        EXPECT_GT(count(0, 365, 1280, 410, near(c.r, c.g, c.b)), 100);
    }
    // These states have no black screen, so drawMessages must leave the whole frame untouched.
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
    // Yellow here means full red and green with blue between 20 and 30.
    auto yellow = [](int r, int g, int b) { return r == 255 && g == 255 && b >= 20 && b <= 30; };
    struct Case {
        int dolphin;
        int centreX;
    };
    // With Santa at x = 600, dolphin 0's text is centred at 540 and dolphin 1's at 735.
    for (const Case c : {Case{0, 540}, Case{1, 735}}) {
        SCOPED_TRACE(c.dolphin);
        gSanta->dolphinIndex = c.dolphin;
        render(drawMessages);
        const int left = count(c.centreX - 150, 385, c.centreX, 420, yellow);
        const int right = count(c.centreX, 385, c.centreX + 150, 420, yellow);
        EXPECT_GT(left, 30);
        EXPECT_GT(right, 30);
        // All yellow in the frame must fall within the two halves, so none is drawn elsewhere.
        EXPECT_EQ(count(0, 0, 1280, 720, yellow), left + right);
    }
    // Index 2 draws no thanks at all.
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
        // drawFrame composes onto the display's back buffer, which is read below instead of
        // imgBuffer.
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
    // A full fade leaves no white in the counter area, while the message above stays visible.
    EXPECT_EQ(frame(1, counters[0], counters[1], counters[2], counters[3]), 0);
}

}  // namespace
