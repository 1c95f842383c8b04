/*
 * Tests the start screen by calling its event handler and drawing code directly, with a
 * GameHarness running the game around them. Each test starts from the globals a won game's last
 * black screen leaves, enters the start screen, puts the menu on its first entry and clears the
 * music call trace. It then sends timer and key events straight to startScreenHandleEvent. It
 * checks the globals, the result the handler writes, the music calls in the trace and, for the
 * highlight, the pixels read back from the drawn back buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/GameHarness.h"

using testsupport::GameHarness;
using testsupport::keyEvent;
using Trace = std::vector<std::string>;

namespace {

class StartScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<GameHarness>();
        gameState = STATE_START_SCREEN;
        // As a won game's last black screen leaves them.
        gSystem->fade = 1;
        gSystem->countdown = 1;
        gSanta->dolphinIndex = 1;
        gSystem->running = false;
        // Entering the start screen has to reset the values set just above; the first test checks
        // fade, dolphinIndex and running after this call.
        enterStartScreen();
        // Set after entering, so every test starts on the first menu entry.
        menuChoice = 1;
        // Cleared last, so the trace holds only the music calls that the test's own events cause.
        game_->clearTrace();
    }
    void TearDown() override { game_.reset(); }

    bool send(unsigned int type, int keycode = 0)
    {
        // Reset before every event, so a test can tell whether the handler wrote a result: Play
        // writes 0 and Exit writes -1.
        result_ = 99;
        return startScreenHandleEvent(keyEvent(type, keycode), &result_);
    }
    void timerTicks(int n)
    {
        // Timer events go to the start screen's handler itself, not through the harness's tick.
        for (int i = 0; i < n; ++i) send(ALLEGRO_EVENT_TIMER);
    }
    // How much of the start screen's frame is the menu highlight colour, in the band of a line.
    int highlightPixelsAround(int y)
    {
        gSystem->targetBackbuffer();
        drawStartScreen();
        ALLEGRO_BITMAP* back = al_get_backbuffer(gSystem->display);
        // Locking in ABGR_8888 fixes the byte order, so on a little-endian machine p[0], p[1] and
        // p[2] are red, green and blue.
        ALLEGRO_LOCKED_REGION* region =
            al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        int hits = 0;
        // The band runs from 5 rows above y to 39 rows below it, over columns 440 to 839, with 4
        // bytes per pixel. Rows step by the region's pitch, which need not be the width times 4.
        for (int py = y - 5; py < y + 40; ++py) {
            const unsigned char* row =
                static_cast<const unsigned char*>(region->data) + py * region->pitch;
            for (int px = 440; px < 840; ++px) {
                const unsigned char* p = row + px * 4;
                // Only an exact match counts, so pixels blended toward another colour are not
                // hits.
                if (p[0] == 255 && p[1] == 250 && p[2] == 100) ++hits;
            }
        }
        al_unlock_bitmap(back);
        return hits;
    }

    std::unique_ptr<GameHarness> game_;
    int result_ = 99;
};

TEST_F(StartScreenTest, FadesInOverTwoHundredTicksThenShowsTheMenu)
{
    // Every visit fades in afresh, and the next game seeks the first dolphin.
    EXPECT_EQ(gSanta->dolphinIndex, 0);
    EXPECT_TRUE(gSystem->running);
    // After 199 ticks the fade is still under way; 2 more ticks finish it, and countdown is then
    // set to 200.
    timerTicks(199);
    EXPECT_GT(gSystem->fade, 0);
    EXPECT_EQ(gSystem->countdown, 0);
    timerTicks(2);
    EXPECT_EQ(gSystem->fade, 0);
    EXPECT_EQ(gSystem->countdown, 200);
    timerTicks(50);
    EXPECT_EQ(gSystem->countdown, 200);  // nothing counts the menu phase down
    EXPECT_TRUE(gSystem->redraw);
}

TEST_F(StartScreenTest, ArrowsChooseAndTheHighlightFollowsOnceTheFadeIsOver)
{
    send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_DOWN);
    EXPECT_EQ(menuChoice, 2);
    // The choice has already moved to 2, but neither line is highlighted while the fade-in lasts.
    EXPECT_EQ(highlightPixelsAround(380) + highlightPixelsAround(430), 0);  // fading in
    timerTicks(201);
    EXPECT_EQ(highlightPixelsAround(380), 0);
    EXPECT_GT(highlightPixelsAround(430), 50);
    send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_UP);
    EXPECT_EQ(menuChoice, 1);
    EXPECT_GT(highlightPixelsAround(380), 50);
    EXPECT_EQ(highlightPixelsAround(430), 0);
}

TEST_F(StartScreenTest, PlayStartsAFreshGameEvenDuringTheFadeIn)
{
    gSanta->setFish(0);
    gSanta->setLives(1);
    // Play has to clear a held-key flag, so Santa does not start the new game walking.
    gSanta->keyRight = true;  // released while the menu showed; Santa never heard it
    timerTicks(20);
    EXPECT_TRUE(send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE));
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(gameState, STATE_PLAYING);
    EXPECT_EQ(gSystem->fade, 1);
    EXPECT_EQ(gSanta->fish, 3);
    EXPECT_EQ(gSanta->lives, 3);
    EXPECT_STREQ(gSanta->fishText, "x3");
    EXPECT_FALSE(gSanta->keyRight);
    // Play rewinds the music and then resumes it, in that order.
    EXPECT_EQ(game_->trace, (Trace{"rewindMusic", "resumeMusic"}));
}

TEST_F(StartScreenTest, ExitAndTheCloseButtonEndTheProgram)
{
    menuChoice = 2;
    EXPECT_TRUE(send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE));
    EXPECT_EQ(result_, -1);
    EXPECT_FALSE(gSystem->running);

    gSystem->running = true;
    menuChoice = 1;
    EXPECT_TRUE(send(ALLEGRO_EVENT_DISPLAY_CLOSE));
    EXPECT_EQ(result_, -1);
    EXPECT_FALSE(gSystem->running);
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    // Neither Exit nor closing the window changes the game state or calls the music.
    EXPECT_TRUE(game_->trace.empty());
}

TEST_F(StartScreenTest, OtherKeysAndEventsDoNothing)
{
    for (int key : {ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_ENTER}) {
        EXPECT_FALSE(send(ALLEGRO_EVENT_KEY_DOWN, key));
    }
    EXPECT_FALSE(send(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_SPACE));
    EXPECT_FALSE(send(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_SPACE));
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    EXPECT_EQ(menuChoice, 1);
    EXPECT_TRUE(game_->trace.empty());
}

}  // namespace
