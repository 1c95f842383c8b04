/*
 * Drives the start screen with made-up key and timer events through startScreenHandleEvent, then
 * checks the globals it changes, the music calls the harness records, and pixels of frames that
 * drawStartScreen draws. The fixture puts the globals in the state a finished game leaves, enters
 * the screen, fixes the menu choice and clears the trace. Each test therefore starts from the same
 * point and sees only what its own events cause. Timer events advance the fade one tick each, and
 * key events choose or confirm a menu line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "effects/SnowflakeSystem.h"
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
        // Called after the leftovers are set, so the first test can see which of them entering the
        // screen resets.
        enterStartScreen();
        // A known choice is set after entering, and the trace is cleared, so setup's own calls are
        // not counted.
        menuChoice = 1;
        game_->clearTrace();
    }
    // Destroying the harness after each test means every test gets a fresh one from SetUp.
    void TearDown() override { game_.reset(); }

    bool send(unsigned int type, int keycode = 0)
    {
        // 99 is neither 0 nor -1, so a test can tell whether the handler wrote a result; the
        // returned bool says whether it took the event.
        result_ = 99;
        return startScreenHandleEvent(keyEvent(type, keycode), &result_);
    }
    void timerTicks(int n)
    {
        for (int i = 0; i < n; ++i) send(ALLEGRO_EVENT_TIMER);
    }
    // How much of the start screen's frame is the menu highlight colour, in the band of a line.
    int highlightPixelsAround(int y)
    {
        // Draws a fresh frame and reads it through a locked region in ABGR_8888, whose first three
        // bytes per pixel the loop takes as red, green and blue.
        gSystem->targetBackbuffer();
        drawStartScreen();
        ALLEGRO_BITMAP* back = al_get_backbuffer(gSystem->display);
        ALLEGRO_LOCKED_REGION* region =
            al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        int hits = 0;
        // The band runs from 5 pixels above y to 39 below, across x 440 to 839, around the centre
        // 640 where the menu lines are drawn.
        for (int py = y - 5; py < y + 40; ++py) {
            const unsigned char* row =
                static_cast<const unsigned char*>(region->data) + py * region->pitch;
            for (int px = 440; px < 840; ++px) {
                const unsigned char* p = row + px * 4;
                // Matches only the exact colour (255, 250, 100), the one the title test below
                // draws for the highlighted line.
                if (p[0] == 255 && p[1] == 250 && p[2] == 100) ++hits;
            }
        }
        // The region is unlocked before the bitmap is drawn to again.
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
    // After 199 ticks the fade still runs and the countdown is untouched; two more end it and set
    // the countdown to 200, so the fade takes 200 or 201 ticks.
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
    // The lines of Play, Options and Exit; Down stops at Exit, Up at Play.
    const int lines[] = {380, 430, 480};
    // The marked line must show more than 50 highlight pixels and the others none; 0 marks no
    // line.
    auto onlyLineMarked = [&](int marked) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(lines[i]);
            if (i + 1 == marked) EXPECT_GT(highlightPixelsAround(lines[i]), 50);
            else EXPECT_EQ(highlightPixelsAround(lines[i]), 0);
        }
    };
    send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_DOWN);
    EXPECT_EQ(menuChoice, MENU_OPTIONS);
    // The choice has moved, but no line is highlighted while the screen fades in.
    onlyLineMarked(0);  // fading in
    // 201 ticks, enough to end the fade, as the first test shows.
    timerTicks(201);
    onlyLineMarked(MENU_OPTIONS);
    send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_DOWN);
    send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_DOWN);
    EXPECT_EQ(menuChoice, MENU_EXIT);
    onlyLineMarked(MENU_EXIT);
    // Up from Exit reaches Play after two presses; the third leaves it on Play.
    for (int i = 0; i < 3; ++i) send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_UP);
    EXPECT_EQ(menuChoice, MENU_PLAY);
    onlyLineMarked(MENU_PLAY);
}

TEST_F(StartScreenTest, PlayStartsAFreshGameEvenDuringTheFadeIn)
{
    // A lost game's leftovers, no fish and one life; Space must restore 3 of each and the "x3"
    // text.
    gSanta->setFish(0);
    gSanta->setLives(1);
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
    // The music starts over: the rewind is recorded before the resume.
    EXPECT_EQ(game_->trace, (Trace{"rewindMusic", "resumeMusic"}));
}

// Return and the keypad's Enter confirm as Space does, Play and Exit alike.
TEST_F(StartScreenTest, ReturnAndKeypadEnterConfirmLikeSpace)
{
    for (int key : {ALLEGRO_KEY_ENTER, ALLEGRO_KEY_PAD_ENTER}) {
        SCOPED_TRACE(key);
        // Each pass re-enters the screen and clears the trace, so the second key starts where the
        // first did.
        gameState = STATE_START_SCREEN;
        enterStartScreen();
        // One fish, so fish reaching 3 shows that a new game was set up.
        gSanta->setFish(1);
        menuChoice = MENU_PLAY;
        game_->clearTrace();
        EXPECT_TRUE(send(ALLEGRO_EVENT_KEY_DOWN, key));
        EXPECT_EQ(result_, 0);
        EXPECT_EQ(gameState, STATE_PLAYING);
        EXPECT_EQ(gSanta->fish, 3);
        EXPECT_EQ(game_->trace, (Trace{"rewindMusic", "resumeMusic"}));

        gameState = STATE_START_SCREEN;
        // running is set back to true so that its fall to false shows Exit acted.
        gSystem->running = true;
        menuChoice = MENU_EXIT;
        EXPECT_TRUE(send(ALLEGRO_EVENT_KEY_DOWN, key));
        EXPECT_EQ(result_, -1);
        EXPECT_FALSE(gSystem->running);
    }
}

// The keys are named on the title, in a line of their own below the menu: the title picture
// and the menu lines keep every pixel they had.
TEST_F(StartScreenTest, TheKeysLineHidesNoneOfTheTitle)
{
    timerTicks(201);  // the menu shows
    // Moves the flakes out so that neither frame has snow; they are swapped back after the
    // comparison.
    std::vector<_Snowflake*> flakes;  // no snow: only the still parts are compared
    flakes.swap(gSnowflakeSystem->flakes);
    gSystem->targetBackbuffer();
    drawStartScreen();
    ALLEGRO_BITMAP* back = al_get_backbuffer(gSystem->display);
    // A copy of the frame with the keys line; the back buffer is then redrawn without it.
    ALLEGRO_BITMAP* with = al_clone_bitmap(back);
    // The same frame without the line: the title and the menu drawn alone.
    al_clear_to_color(gSystem->shadowColor);
    // These positions, colours and texts must match what drawStartScreen draws, or title and menu
    // pixels would differ too.
    al_draw_bitmap(gSystem->title, 133, 175, 0);
    gSystem->drawShadowText(gSystem->fontMain, al_map_rgb(255, 250, 100), 640, 380,
                            ALLEGRO_ALIGN_CENTRE, ">Play<");
    gSystem->drawShadowText(gSystem->fontMain, al_map_rgb(255, 255, 255), 640, 430,
                            ALLEGRO_ALIGN_CENTRE, "Options");
    gSystem->drawShadowText(gSystem->fontMain, al_map_rgb(255, 255, 255), 640, 480,
                            ALLEGRO_ALIGN_CENTRE, "Exit");
    ALLEGRO_LOCKED_REGION* a = al_lock_bitmap(with, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    ALLEGRO_LOCKED_REGION* b = al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    int changed = 0, changedAboveMenuEnd = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const uint32_t pa = *reinterpret_cast<const uint32_t*>(static_cast<const char*>(a->data) + y * a->pitch + x * 4);
            const uint32_t pb = *reinterpret_cast<const uint32_t*>(static_cast<const char*>(b->data) + y * b->pitch + x * 4);
            if (pa == pb) continue;
            ++changed;
            // Rows above 520 hold the title and the three menu lines, the last at y 480; none of
            // them may change.
            if (y < 520) ++changedAboveMenuEnd;
        }
    al_unlock_bitmap(back);
    al_unlock_bitmap(with);
    al_destroy_bitmap(with);
    flakes.swap(gSnowflakeSystem->flakes);
    // More than 500 differing pixels, all below row 520, show that a keys line was drawn.
    EXPECT_GT(changed, 500) << "no line of keys";
    EXPECT_EQ(changedAboveMenuEnd, 0) << "the line covers the title or the menu";
}

TEST_F(StartScreenTest, ExitAndTheCloseButtonEndTheProgram)
{
    menuChoice = MENU_EXIT;
    EXPECT_TRUE(send(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE));
    EXPECT_EQ(result_, -1);
    EXPECT_FALSE(gSystem->running);

    gSystem->running = true;
    menuChoice = 1;
    // The window's close button ends the program the same way, with the choice back on 1.
    EXPECT_TRUE(send(ALLEGRO_EVENT_DISPLAY_CLOSE));
    EXPECT_EQ(result_, -1);
    EXPECT_FALSE(gSystem->running);
    // The state stays the start screen and no music call is made.
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    EXPECT_TRUE(game_->trace.empty());
}

TEST_F(StartScreenTest, OtherKeysAndEventsDoNothing)
{
    for (int key : {ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_P, ALLEGRO_KEY_PAUSE}) {
        // Keys that neither move nor confirm are not taken: the handler returns false.
        EXPECT_FALSE(send(ALLEGRO_EVENT_KEY_DOWN, key));
    }
    // Only a key press confirms: Space's key-up and char events are ignored, leaving state, choice
    // and trace as they were.
    EXPECT_FALSE(send(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_SPACE));
    EXPECT_FALSE(send(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_SPACE));
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    EXPECT_EQ(menuChoice, 1);
    EXPECT_TRUE(game_->trace.empty());
}

}  // namespace
