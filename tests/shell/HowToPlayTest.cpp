// The how-to-play card: opened from the title and from the paused game by the help key, closed
// back to where it was by the keys and by a pad's Back, its key lines from the keys in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/Window.h"
#include "input/Actions.h"
#include "input/Controls.h"
#include "input/Gamepad.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/HowToPlay.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/PadEvents.h"
#include "support/GameHarness.h"

using testsupport::GameHarness;
using testsupport::keyEvent;

namespace {

ALLEGRO_JOYSTICK* const kPad = testsupport::fakePad();

const auto buttonEvent = testsupport::padButtonEvent;


// How a card is closed: a key pressed and let go, or the pad's Back button.
struct Closer {
    const char* what;
    int keycode;  // 0: the pad's Back
};
const Closer kClosers[] = {{"escape", ALLEGRO_KEY_ESCAPE}, {"the help key again", ALLEGRO_KEY_H},
                           {"F1", ALLEGRO_KEY_F1},         {"return", ALLEGRO_KEY_ENTER},
                           {"the pad's Back", 0}};

class HowToPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetBindings();
        game_ = std::make_unique<GameHarness>();
        describePad(kPad, PadLayout{});
    }
    void TearDown() override
    {
        game_.reset();
        resetBindings();
    }

    // On the title: events go to the start screen, which says whether it is done.
    bool title(const ALLEGRO_EVENT& event)
    {
        int result = 99;
        return startScreenHandleEvent(event, &result);
    }
    bool titleKey(int keycode)
    {
        const bool down = title(keyEvent(ALLEGRO_EVENT_KEY_DOWN, keycode));
        return title(keyEvent(ALLEGRO_EVENT_KEY_UP, keycode)) || down;
    }
    bool titleClose(const Closer& c)
    {
        if (c.keycode) return titleKey(c.keycode);
        const bool down = title(buttonEvent(PAD_BUTTON_BACK, true));
        return title(buttonEvent(PAD_BUTTON_BACK, false)) || down;
    }
    // In play: events go to the main loop's handler.
    void playKey(int keycode)
    {
        handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, keycode));
        handleEvent(keyEvent(ALLEGRO_EVENT_KEY_UP, keycode));
    }
    void playClose(const Closer& c)
    {
        if (c.keycode) return playKey(c.keycode);
        handleEvent(buttonEvent(PAD_BUTTON_BACK, true));
        handleEvent(buttonEvent(PAD_BUTTON_BACK, false));
    }
    void startTitle()
    {
        gameState = STATE_START_SCREEN;
        enterStartScreen();
        menuChoice = MENU_PLAY;
    }

    std::unique_ptr<GameHarness> game_;
};

TEST_F(HowToPlayTest, FromTheTitleTheCardOpensAndClosesBackToTheMenu)
{
    for (const Closer& c : kClosers) {
        SCOPED_TRACE(c.what);
        startTitle();
        EXPECT_FALSE(titleKey(ALLEGRO_KEY_H));
        ASSERT_TRUE(howToPlayShowing());
        // The menu's keys do nothing to the menu while the card shows.
        EXPECT_FALSE(titleKey(ALLEGRO_KEY_DOWN));
        EXPECT_EQ(menuChoice, MENU_PLAY);
        EXPECT_FALSE(titleClose(c)) << "closing the card chose from the menu";
        EXPECT_FALSE(howToPlayShowing());
        EXPECT_EQ(gameState, STATE_START_SCREEN);
        EXPECT_TRUE(gSystem->running);
        EXPECT_EQ(menuChoice, MENU_PLAY);
    }
    // Closed, the menu answers again: Escape there does nothing, Space plays.
    startTitle();
    EXPECT_FALSE(titleKey(ALLEGRO_KEY_F1));
    EXPECT_TRUE(howToPlayShowing());
    EXPECT_FALSE(titleKey(ALLEGRO_KEY_ESCAPE));
    EXPECT_TRUE(title(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE)));
    EXPECT_EQ(gameState, STATE_PLAYING);
}

TEST_F(HowToPlayTest, FromThePauseTheCardOpensAndClosesBackToThePause)
{
    for (const Closer& c : kClosers) {
        SCOPED_TRACE(c.what);
        gameState = STATE_PLAYING;
        gSystem->fade = 0;
        playKey(ALLEGRO_KEY_P);
        ASSERT_TRUE(gSystem->paused);
        playKey(ALLEGRO_KEY_H);
        ASSERT_TRUE(howToPlayShowing());
        // The pause key does not play on under the card.
        playKey(ALLEGRO_KEY_P);
        EXPECT_TRUE(gSystem->paused);
        EXPECT_TRUE(howToPlayShowing());
        playClose(c);
        EXPECT_FALSE(howToPlayShowing());
        EXPECT_TRUE(gSystem->paused) << "the pause ended with the card";
        EXPECT_EQ(gameState, STATE_PLAYING) << "the card's back key left the game";
        playKey(ALLEGRO_KEY_P);
        EXPECT_FALSE(gSystem->paused);
    }
    // Unpaused, the help key opens nothing: the card waits behind the pause.
    playKey(ALLEGRO_KEY_H);
    EXPECT_FALSE(howToPlayShowing());
}

// The paused frame shows the card in place of the pause's own lines, and the pause again once
// it is closed.
TEST_F(HowToPlayTest, ThePausedFrameShowsTheCardWhileItIsOpen)
{
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    playKey(ALLEGRO_KEY_P);
    auto frame = [] {
        drawFrame();
        ALLEGRO_BITMAP* shown = gSystem->windowPicture ? gSystem->windowPicture : al_get_backbuffer(gSystem->display);
        ALLEGRO_LOCKED_REGION* r = al_lock_bitmap(shown, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
        std::string pixels(static_cast<size_t>(WINDOW_WIDTH) * 4 * WINDOW_HEIGHT, '\0');
        for (int y = 0; y < WINDOW_HEIGHT; ++y)
            std::copy_n(static_cast<const char*>(r->data) + y * r->pitch, WINDOW_WIDTH * 4,
                        pixels.begin() + static_cast<size_t>(y) * WINDOW_WIDTH * 4);
        al_unlock_bitmap(shown);
        return pixels;
    };
    const std::string paused = frame();
    playKey(ALLEGRO_KEY_H);
    const std::string card = frame();
    EXPECT_NE(card, paused);
    playKey(ALLEGRO_KEY_ESCAPE);
    EXPECT_EQ(frame(), paused);
}

// The card's key lines name the keys in force: a rebound key shows, its default does not, and
// the help key itself follows its binding.
TEST_F(HowToPlayTest, TheKeyLinesFollowTheBindings)
{
    auto line = [](const std::string& what) {
        for (const HowToPlayKeys& k : howToPlayKeyLines())
            if (k.what == what) return k.keys;
        return std::string("(no line)");
    };
    EXPECT_EQ(line("hold out a fish"), "SPACE");
    EXPECT_EQ(line("this card"), "H, F1");
    EXPECT_EQ(line("walk"), walkKeysText());
    ASSERT_EQ(bindKey(Action::Fish, ALLEGRO_KEY_F), std::nullopt);
    ASSERT_EQ(bindKey(Action::Help, ALLEGRO_KEY_F2), std::nullopt);
    ASSERT_EQ(bindKey(Action::WalkLeft, ALLEGRO_KEY_J), std::nullopt);
    EXPECT_EQ(line("hold out a fish"), "F");
    EXPECT_EQ(line("this card"), "F2");
    EXPECT_EQ(line("walk"), walkKeysText());
    EXPECT_NE(line("walk").find("J"), std::string::npos);
    // One line for every action, the four walks as one.
    EXPECT_EQ(howToPlayKeyLines().size(), static_cast<size_t>(ACTION_COUNT - 3));

    // And the rebound help key is the one that opens the card.
    startTitle();
    titleKey(ALLEGRO_KEY_H);
    EXPECT_FALSE(howToPlayShowing());
    titleKey(ALLEGRO_KEY_F2);
    EXPECT_TRUE(howToPlayShowing());
}

}  // namespace
