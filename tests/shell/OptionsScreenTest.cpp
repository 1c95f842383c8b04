// The Options screen driven in-process, by keys and by a pad, opened from the title and from
// the pause screen: every row changes what it says, the settings file follows each change, and
// closing it returns where it was opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "input/Actions.h"
#include "input/Controls.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/PadEvents.h"
#include "support/GameHarness.h"

using namespace testsupport;

namespace {

ALLEGRO_JOYSTICK* const kPad = testsupport::fakePad();
constexpr int kDpadStick = 2;

const auto axisEvent = testsupport::padAxisEvent;
const auto buttonEvent = testsupport::padButtonEvent;


enum class Move { Up, Down, Left, Right, Confirm, Back };
enum class From { Title, Pause };

struct Way {
    const char* name;
    bool pad;
    From from;
};

class OptionsScreenTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<GameHarness>();
        PadLayout layout;
        layout.dpads.set(kDpadStick);
        describePad(kPad, layout);
        if (GetParam().from == From::Title) {
            gameState = STATE_START_SCREEN;
            enterStartScreen();
            menuChoice = MENU_OPTIONS;
            send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER));
        } else {
            gameState = STATE_PLAYING;
            gSystem->fade = 0;
            send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_P));
            ASSERT_TRUE(gSystem->paused);
            ASSERT_FALSE(optionsScreenOpen()) << "opened by the pause key itself";
            send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_O));
        }
        ASSERT_TRUE(optionsScreenOpen());
        game_->clearTrace();
    }
    void TearDown() override { game_.reset(); }

    // Through the loop the screen was opened from.
    void send(const ALLEGRO_EVENT& event)
    {
        if (GetParam().from == From::Title) {
            int result = 99;
            startScreenHandleEvent(event, &result);
        } else {
            handleEvent(event);
        }
    }
    void key(int keycode)
    {
        send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, keycode));
        send(keyEvent(ALLEGRO_EVENT_KEY_UP, keycode));
    }
    // A press and release of the key, or of the pad's D-pad, stick or button.
    void move(Move m)
    {
        if (!GetParam().pad) {
            const int keys[] = {ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_LEFT,
                                ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ENTER, ALLEGRO_KEY_ESCAPE};
            key(keys[static_cast<int>(m)]);
            return;
        }
        auto axis = [this](int stick, int a, float pos) {
            send(axisEvent(stick, a, pos));
            send(axisEvent(stick, a, 0));
        };
        auto button = [this](int b) {
            send(buttonEvent(b, true));
            send(buttonEvent(b, false));
        };
        switch (m) {
        case Move::Up: axis(kDpadStick, 1, -1); break;
        case Move::Down: axis(0, 1, 0.9f); break;  // the stick
        case Move::Left: axis(kDpadStick, 0, -1); break;
        case Move::Right: axis(0, 0, 0.9f); break;
        case Move::Confirm: button(PAD_BUTTON_A); break;
        case Move::Back: button(PAD_BUTTON_BACK); break;
        }
    }
    void goTo(const std::string& label)
    {
        for (int i = 0; i < 30 && label != optionsRowLabel(); ++i) move(Move::Down);
        ASSERT_EQ(label, optionsRowLabel());
    }
    Settings file() const
    {
        return readSettings(game_->folder() + "/config/silent-santa/settings.ini").settings;
    }

    std::unique_ptr<GameHarness> game_;
};

TEST_P(OptionsScreenTest, EveryRowChangesAndTheFileFollowsEachChange)
{
    // Fullscreen, at once.
    ASSERT_STREQ(optionsRowLabel(), "Fullscreen");
    const bool wasFullscreen = gSystem->isFullscreen();
    move(Move::Confirm);
    EXPECT_NE(gSystem->isFullscreen(), wasFullscreen);
    EXPECT_EQ(file().fullscreen, gSystem->isFullscreen());
    move(Move::Confirm);
    EXPECT_EQ(gSystem->isFullscreen(), wasFullscreen);

    // The volumes, heard at once (the effects with a sample), kept at their ends.
    goTo("Music volume");
    for (int i = 0; i < 3; ++i) move(Move::Left);
    EXPECT_EQ(gSoundMusic->musicVolume(), VOLUME_LEVELS - 3);
    EXPECT_EQ(file().musicVolume, VOLUME_LEVELS - 3);
    move(Move::Right);
    EXPECT_EQ(file().musicVolume, VOLUME_LEVELS - 2);
    goTo("Effects volume");
    for (int i = 0; i < VOLUME_LEVELS + 2; ++i) move(Move::Left);
    EXPECT_EQ(gSoundMusic->effectsVolume(), 0);
    move(Move::Right);
    EXPECT_EQ(file().effectsVolume, 1);
    EXPECT_EQ(file().musicVolume, VOLUME_LEVELS - 2) << "one volume's change lost the other";
    EXPECT_NE(std::find(game_->trace.begin(), game_->trace.end(), "playEffectsSample"), game_->trace.end())
        << "no effect to hear the effects volume by";

    // A rebinding: the key pressed replaces the action's keys (a keyboard key: a pad has none
    // to spare).
    goTo(actionInfo(Action::WalkLeft).label);
    move(Move::Confirm);
    EXPECT_NE(std::string(optionsStatusLine()).find("Press a key for Walk left"), std::string::npos);
    key(ALLEGRO_KEY_J);
    EXPECT_EQ(keysText(Action::WalkLeft), "J");
    EXPECT_EQ(file().keys["walk_left"], "J");

    // Refused: a key another action holds, and the line says which.
    goTo(actionInfo(Action::WalkRight).label);
    move(Move::Confirm);
    key(ALLEGRO_KEY_J);
    EXPECT_NE(std::string(optionsStatusLine()).find("held by Walk left"), std::string::npos)
        << optionsStatusLine();
    EXPECT_EQ(keysOf(Action::WalkRight), defaultBindings()[static_cast<int>(Action::WalkRight)]);
    EXPECT_EQ(file().keys.count("walk_right"), 0u);

    // Cancelled: Escape (the pad's Back) while a key is awaited, the screen stays open.
    move(Move::Confirm);
    move(Move::Back);
    EXPECT_TRUE(optionsScreenOpen());
    EXPECT_EQ(keysOf(Action::WalkRight), defaultBindings()[static_cast<int>(Action::WalkRight)]);

    // A window key is a key like another while awaited: M goes to the action, not to sound.
    goTo(actionInfo(Action::Fish).label);
    move(Move::Confirm);
    key(ALLEGRO_KEY_F);
    EXPECT_EQ(keysText(Action::Fish), "F");
    goTo(actionInfo(Action::Pause).label);
    move(Move::Confirm);
    key(ALLEGRO_KEY_M);
    EXPECT_FALSE(gSoundMusic->isMuted());
    EXPECT_NE(std::string(optionsStatusLine()).find("held by Sound on and off"), std::string::npos)
        << optionsStatusLine();

    // Reset.
    goTo("Reset to defaults");
    move(Move::Confirm);
    EXPECT_EQ(currentBindings(), defaultBindings());
    // The lines kept say the defaults now (an action never changed has none).
    EXPECT_EQ(readBindings(file().keys).bindings, defaultBindings());
    EXPECT_EQ(file().musicVolume, VOLUME_LEVELS - 2) << "reset is for keys, not volumes";
}

TEST_P(OptionsScreenTest, BackReturnsWhereItWasOpened)
{
    const bool viaRow = GetParam().pad;  // one way by the Back row, the other by Escape/Back
    if (viaRow) {
        goTo("Back");
        move(Move::Confirm);
    } else {
        move(Move::Back);
    }
    EXPECT_FALSE(optionsScreenOpen());
    EXPECT_EQ(game_->trace, std::vector<std::string>{"endMusicPreview"}) << "the music not put back as it was";
    if (GetParam().from == From::Title) {
        EXPECT_EQ(gameState, STATE_START_SCREEN);
        move(Move::Up);
        EXPECT_EQ(menuChoice, MENU_PLAY) << "the title's menu does not answer again";
    } else {
        EXPECT_EQ(gameState, STATE_PLAYING);
        EXPECT_TRUE(gSystem->paused) << "the game is no longer paused";
        key(ALLEGRO_KEY_P);
        EXPECT_FALSE(gSystem->paused);
    }
}

// A pad has no key to give: any of its presses while a key is awaited cancels, and what it
// stands for (the D-pad an arrow, A the fish's key) binds nothing.
class PadWhileAKeyIsAwaitedTest : public OptionsScreenTest {};

TEST_P(PadWhileAKeyIsAwaitedTest, CancelsAndBindsNothing)
{
    struct Case {
        const char* what;
        Action awaited;
        std::function<void()> press;
    };
    auto dpad = [this] {
        send(axisEvent(kDpadStick, 0, -1));
        send(axisEvent(kDpadStick, 0, 0));
    };
    auto button = [this](int b) {
        return [this, b] {
            send(buttonEvent(b, true));
            send(buttonEvent(b, false));
        };
    };
    const Case cases[] = {{"the D-pad's left (the arrow of walk left)", Action::WalkLeft, dpad},
                          {"A (the fish's key)", Action::WalkUp, button(PAD_BUTTON_A)},
                          {"Start (the pause key)", Action::Fish, button(PAD_BUTTON_START)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goTo(actionInfo(c.awaited).label);
        key(ALLEGRO_KEY_ENTER);
        ASSERT_NE(std::string(optionsStatusLine()).find("Press a key for"), std::string::npos);
        c.press();
        EXPECT_EQ(currentBindings(), defaultBindings()) << "now " << keysText(c.awaited);
        EXPECT_NE(std::string(optionsStatusLine()).find("unchanged"), std::string::npos)
            << optionsStatusLine();
        EXPECT_TRUE(optionsScreenOpen());
        key(ALLEGRO_KEY_J);
        EXPECT_EQ(currentBindings(), defaultBindings()) << "still waiting for a key after the pad";
    }
    EXPECT_TRUE(file().keys.empty());
}

// Keys pressed on the Options screen over a paused game wait for play like any key while
// paused: the still frame keeps still, and what is held when play goes on acts as held.
class OptionsOverThePauseTest : public OptionsScreenTest {};

TEST_P(OptionsOverThePauseTest, KeysWaitForPlay)
{
    goTo("Music volume");
    send(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT));
    EXPECT_EQ(gSoundMusic->musicVolume(), VOLUME_LEVELS - 1);
    EXPECT_FALSE(gSanta->keyLeft) << "Santa heard a key while the game was paused";
    move(Move::Back);
    ASSERT_FALSE(optionsScreenOpen());
    EXPECT_FALSE(gSanta->keyLeft);
    key(ALLEGRO_KEY_P);
    ASSERT_FALSE(gSystem->paused);
    EXPECT_TRUE(gSanta->keyLeft) << "the key still held does not walk once play goes on";
    send(keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT));
    EXPECT_FALSE(gSanta->keyLeft);
}

const Way kPausedKeysWays[] = {{"KeysFromThePause", false, From::Pause}};
INSTANTIATE_TEST_SUITE_P(Ways, OptionsOverThePauseTest, ::testing::ValuesIn(kPausedKeysWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return info.param.name; });

const Way kPadWays[] = {{"PadFromTheTitle", true, From::Title}, {"PadFromThePause", true, From::Pause}};
INSTANTIATE_TEST_SUITE_P(Ways, PadWhileAKeyIsAwaitedTest, ::testing::ValuesIn(kPadWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return info.param.name; });

const Way kWays[] = {{"KeysFromTheTitle", false, From::Title},
                     {"PadFromTheTitle", true, From::Title},
                     {"KeysFromThePause", false, From::Pause},
                     {"PadFromThePause", true, From::Pause}};
INSTANTIATE_TEST_SUITE_P(Ways, OptionsScreenTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return info.param.name; });

}  // namespace
