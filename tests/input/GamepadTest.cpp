#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/Actions.h"
#include "input/Controls.h"
#include "input/Gamepad.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "shell/System.h"
#include "support/PadEvents.h"
#include "support/GameHarness.h"
#include "support/GameRunner.h"
#include "support/PlayScript.h"
#include "world/Map.h"

using namespace testsupport;
using Changes = std::vector<KeyChange>;

namespace {

constexpr int L = ALLEGRO_KEY_LEFT, R = ALLEGRO_KEY_RIGHT, U = ALLEGRO_KEY_UP,
              D = ALLEGRO_KEY_DOWN, SPACE = ALLEGRO_KEY_SPACE, ESC = ALLEGRO_KEY_ESCAPE,
              P = ALLEGRO_KEY_P;

KeyChange down(int key) { return {key, true}; }
KeyChange up(int key) { return {key, false}; }

std::string heldBy(const PadReader& pad)
{
    std::string held;
    for (auto [key, name] : {std::pair{L, "L"}, {R, "R"}, {U, "U"}, {D, "D"}, {SPACE, "A"},
                             {ESC, "Esc"}, {P, "P"}})
        if (pad.holds(key)) held += name;
    return held;
}

PadLayout dpadAt(int stick)
{
    PadLayout layout;
    layout.dpads.set(stick);
    return layout;
}

// --- one pad -----------------------------------------------------------------------------

TEST(PadReaderTest, StickPressesPastHalfAndLetsGoOnlyInsideTheDeadZone)
{
    struct Step {
        int axis;
        float pos;
        const char* held;
    };
    // One axis at a time, as a thumb moves the stick.
    const Step steps[] = {
        {0, 0.1f, ""},   {0, 0.29f, ""},  {0, 0.49f, ""},  {0, 0.5f, "R"},   // pressed at half
        {0, 0.31f, "R"}, {0, 0.45f, "R"}, {0, 0.3f, "R"},  {0, 0.29f, ""},   // held to 0.3
        {0, 0.49f, ""},  {0, -0.49f, ""}, {0, -0.5f, "L"}, {0, -0.35f, "L"},
        {0, 0.9f, "R"},                                                       // flipped at once
        {1, -0.7f, "RU"}, {1, 0.7f, "RD"}, {0, 0.0f, "D"}, {1, 0.2f, ""},
    };
    PadReader pad;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "axis " << s.axis << " at " << s.pos);
        pad.axis(0, s.axis, s.pos);
        EXPECT_EQ(heldBy(pad), s.held);
    }
}

TEST(PadReaderTest, ReportsOnlyChangesReleasesFirst)
{
    PadReader pad;
    EXPECT_EQ(pad.axis(0, 0, -1), (Changes{down(L)}));
    EXPECT_EQ(pad.axis(0, 0, -0.95f), Changes{});
    EXPECT_EQ(pad.axis(0, 0, 1), (Changes{up(L), down(R)}));
    EXPECT_EQ(pad.axis(0, 1, 1), (Changes{down(D)}));
    EXPECT_EQ(pad.button(0, true), (Changes{down(SPACE)}));
    EXPECT_EQ(pad.releaseAll(), (Changes{up(R), up(D), up(SPACE)}));
    EXPECT_EQ(heldBy(pad), "");
}

TEST(PadReaderTest, OnlyTheLeftStickTheDpadAndFourButtonsCount)
{
    struct Case {
        const char* what;
        PadLayout layout;
        int stick, axis;
        float pos;
        const char* held;
    };
    const Case cases[] = {
        {"left stick", {}, 0, 0, 1, "R"},
        {"D-pad on stick 3", dpadAt(3), 3, 1, -1, "U"},
        {"D-pad that is the first stick", dpadAt(0), 0, 1, 1, "D"},
        {"right stick", dpadAt(3), 1, 0, 1, ""},
        {"a trigger at rest reads -1", dpadAt(3), 2, 0, -1, ""},
        {"third axis of the left stick", {}, 0, 2, 1, ""},
        {"a stick beyond the table", {}, 99, 0, 1, ""},
        {"a negative stick", {}, -1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadReader pad(c.layout);
        pad.axis(c.stick, c.axis, c.pos);
        EXPECT_EQ(heldBy(pad), c.held);
    }
    for (int button = -1; button <= PAD_MAX_BUTTONS; ++button) {
        SCOPED_TRACE(button);
        PadReader pad;
        pad.button(button, true);
        const char* expected = button == 0 ? "A" : button == 6 ? "Esc" : button == 7 ? "P" : "";
        EXPECT_EQ(heldBy(pad), expected);
    }
}

TEST(PadReaderTest, AKeyHeldTwiceOnOnePadIsLetGoWhenBothAre)
{
    PadReader pad(dpadAt(2));
    EXPECT_EQ(pad.axis(2, 0, -1), (Changes{down(L)}));  // D-pad left
    EXPECT_EQ(pad.axis(0, 0, -1), Changes{});           // and the stick too
    EXPECT_EQ(pad.axis(0, 0, 0), Changes{});
    EXPECT_EQ(pad.axis(2, 0, 0), (Changes{up(L)}));
    EXPECT_EQ(pad.button(6, true), (Changes{down(ESC)}));  // Back, then Start
    EXPECT_EQ(pad.button(7, true), (Changes{down(P)}));
    EXPECT_EQ(pad.button(6, false), (Changes{up(ESC)}));
    EXPECT_EQ(pad.button(7, false), (Changes{up(P)}));
}

// --- the keyboard and pads together --------------------------------------------------------

const int kPadA = 1, kPadB = 2;

TEST(PlayerInputTest, KeyboardAloneIsPassedOnUnchanged)
{
    PlayerInput input;
    for (auto [key, isDown] : {std::pair{R, true}, {L, true}, {R, false}, {L, false},
                               {SPACE, true}, {SPACE, false}, {L, false}, {ESC, true},
                               {ALLEGRO_KEY_A, true}, {ALLEGRO_KEY_A, false}})
        EXPECT_TRUE(input.key(key, isDown)) << key;
}

TEST(PlayerInputTest, KeyboardAndPadDoNotLetGoOfEachOthersKeys)
{
    PlayerInput input;
    // The keyboard walks right; the stick pushed right and back leaves him walking.
    EXPECT_TRUE(input.key(R, true));
    EXPECT_EQ(input.padAxis(&kPadA, 0, 0, 1), (Changes{down(R)}));
    EXPECT_EQ(input.padAxis(&kPadA, 0, 0, 0), Changes{});
    EXPECT_TRUE(input.key(R, false));
    // The pad holds the fish out; Space on the keyboard pressed and let go leaves it out.
    EXPECT_EQ(input.padButton(&kPadA, 0, true), (Changes{down(SPACE)}));
    EXPECT_TRUE(input.key(SPACE, true));
    EXPECT_FALSE(input.key(SPACE, false));
    EXPECT_EQ(input.padButton(&kPadA, 0, false), (Changes{up(SPACE)}));
    // Two pads: the second one's release waits for the first.
    EXPECT_EQ(input.padAxis(&kPadA, 0, 1, -1), (Changes{down(U)}));
    EXPECT_EQ(input.padAxis(&kPadB, 0, 1, -1), (Changes{down(U)}));
    EXPECT_EQ(input.padAxis(&kPadB, 0, 1, 0), Changes{});
    EXPECT_EQ(input.padAxis(&kPadA, 0, 1, 0), (Changes{up(U)}));
}

TEST(PlayerInputTest, AnUnpluggedPadLetsGoOfWhatNoOneElseHolds)
{
    PlayerInput input;
    input.describePad(&kPadB, dpadAt(1));
    input.padAxis(&kPadA, 0, 0, 1);
    input.padButton(&kPadA, 0, true);
    input.padAxis(&kPadB, 1, 0, 1);  // the second pad's D-pad right
    input.key(SPACE, true);
    EXPECT_EQ(input.padCount(), 2);
    EXPECT_EQ(input.keepPads({&kPadB}), Changes{});  // right and Space are still held
    EXPECT_EQ(input.padCount(), 1);
    EXPECT_EQ(input.keepPads({}), (Changes{up(R)}));
    EXPECT_EQ(input.padCount(), 0);
    // Plugged in again, the pad starts from nothing held.
    EXPECT_EQ(input.padAxis(&kPadA, 0, 0, 1), (Changes{down(R)}));
}

TEST(PlayerInputTest, ForgettingEverythingLetsTheNextPushPressAgain)
{
    PlayerInput input;
    input.key(L, true);
    input.padAxis(&kPadA, 0, 0, 0.9f);
    input.forgetAll();
    // A stick still pushed presses again at its next event; a release of a forgotten key
    // changes nothing held.
    EXPECT_EQ(input.padAxis(&kPadA, 0, 0, 0.95f), (Changes{down(R)}));
    EXPECT_TRUE(input.key(L, false));
    EXPECT_EQ(input.padAxis(&kPadA, 0, 0, 0), (Changes{up(R)}));
}

// --- the pad in the game ------------------------------------------------------------------

ALLEGRO_JOYSTICK* const kPad = testsupport::fakePad();
constexpr int kDpadStick = 2;

const auto axisEvent = testsupport::padAxisEvent;
const auto buttonEvent = testsupport::padButtonEvent;


ALLEGRO_EVENT plainEvent(unsigned int type)
{
    ALLEGRO_EVENT event{};
    event.type = type;
    return event;
}

class PadGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<GameHarness>();
        // As the pad is described when it is plugged in: its D-pad is a digital stick.
        describePad(kPad, dpadAt(kDpadStick));
        gameState = STATE_PLAYING;
        gSystem->fade = 0;
        game_->placeSantaAtWorld(1300, 700);
    }
    void TearDown() override { game_.reset(); }

    bool anyKeyFlag() const
    {
        return gSanta->keyLeft || gSanta->keyRight || gSanta->keyUp || gSanta->keyDown;
    }

    std::unique_ptr<GameHarness> game_;
};

TEST_F(PadGameTest, StickWalksAButtonHoldsTheFishStartPausesBackGoesBack)
{
    handleEvent(axisEvent(0, 0, 0.8f));
    EXPECT_TRUE(gSanta->keyRight);
    EXPECT_EQ(gSanta->animMode, SANTA_RUNNING);
    game_->ticks(10);
    EXPECT_GT(gSanta->vx, 0.9f);

    // The fish stops the walk, and the stick still held is ignored until A is let go.
    handleEvent(buttonEvent(0, true));
    EXPECT_EQ(gSanta->animMode, SANTA_HOLDING_FISH);
    EXPECT_FALSE(anyKeyFlag());
    handleEvent(axisEvent(0, 1, 0.9f));
    EXPECT_FALSE(gSanta->keyDown);
    game_->ticks(30);
    EXPECT_EQ(gSanta->vx, 0);
    handleEvent(buttonEvent(0, false));
    EXPECT_EQ(gSanta->animMode, SANTA_IDLE);

    // The D-pad walks too.
    handleEvent(axisEvent(kDpadStick, 0, -1));
    EXPECT_TRUE(gSanta->keyLeft);
    EXPECT_EQ(gSanta->facingLeft, 1);
    handleEvent(axisEvent(kDpadStick, 0, 0));
    EXPECT_FALSE(gSanta->keyLeft);

    // Start pauses and resumes; Back leaves for the title, paused or not.
    for (bool pausedFirst : {false, true}) {
        SCOPED_TRACE(pausedFirst);
        gameState = STATE_PLAYING;
        handleEvent(buttonEvent(7, true));
        EXPECT_TRUE(gSystem->paused);
        handleEvent(buttonEvent(7, false));
        if (!pausedFirst) {
            handleEvent(buttonEvent(7, true));
            EXPECT_FALSE(gSystem->paused);
            handleEvent(buttonEvent(7, false));
        }
        EXPECT_EQ(gameState, STATE_PLAYING);
        handleEvent(buttonEvent(6, true));
        EXPECT_EQ(gameState, STATE_START_SCREEN);
        EXPECT_FALSE(gSystem->paused);
        handleEvent(buttonEvent(6, false));
    }
}

// The pad follows the player's keys: with every action it stands for rebound, it walks, holds
// the fish, pauses and goes back as before, and the default keys do none of it.
TEST_F(PadGameTest, ThePadFollowsReboundKeys)
{
    for (const auto& [action, keycode] : {std::pair{Action::WalkLeft, ALLEGRO_KEY_J},
                                          {Action::WalkRight, ALLEGRO_KEY_L},
                                          {Action::Fish, ALLEGRO_KEY_F},
                                          {Action::Pause, ALLEGRO_KEY_PAUSE},
                                          {Action::Back, ALLEGRO_KEY_Q}})
        ASSERT_EQ(bindKey(action, keycode), std::nullopt);
    game_->keyDown(ALLEGRO_KEY_LEFT);
    EXPECT_FALSE(gSanta->keyLeft) << "the replaced arrow still walks";
    game_->keyUp(ALLEGRO_KEY_LEFT);

    handleEvent(axisEvent(0, 0, -0.8f));
    EXPECT_TRUE(gSanta->keyLeft);
    game_->ticks(10);
    EXPECT_LT(gSanta->vx, -0.9f);
    handleEvent(axisEvent(0, 0, 0));
    EXPECT_FALSE(gSanta->keyLeft);
    handleEvent(buttonEvent(PAD_BUTTON_A, true));
    EXPECT_EQ(gSanta->animMode, SANTA_HOLDING_FISH);
    handleEvent(buttonEvent(PAD_BUTTON_A, false));
    EXPECT_EQ(gSanta->animMode, SANTA_IDLE);
    handleEvent(buttonEvent(PAD_BUTTON_START, true));
    EXPECT_TRUE(gSystem->paused);
    handleEvent(buttonEvent(PAD_BUTTON_START, false));
    handleEvent(buttonEvent(PAD_BUTTON_BACK, true));
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    handleEvent(buttonEvent(PAD_BUTTON_BACK, false));
    resetBindings();
}

TEST_F(PadGameTest, PadAndKeyboardTogetherKeepEachOthersDirections)
{
    game_->keyDown(ALLEGRO_KEY_RIGHT);
    handleEvent(axisEvent(0, 0, 1));
    handleEvent(axisEvent(0, 0, 0.05f));  // the stick let go, the key still held
    EXPECT_TRUE(gSanta->keyRight);
    const float x = game_->santaWorldX();
    game_->ticks(20);
    EXPECT_GT(game_->santaWorldX(), x + 10);
    game_->keyUp(ALLEGRO_KEY_RIGHT);
    EXPECT_FALSE(gSanta->keyRight);

    // The other way round, on the D-pad and the down arrow.
    handleEvent(axisEvent(kDpadStick, 1, 1));
    game_->keyDown(ALLEGRO_KEY_DOWN);
    game_->keyUp(ALLEGRO_KEY_DOWN);
    EXPECT_TRUE(gSanta->keyDown);
    handleEvent(axisEvent(kDpadStick, 1, 0));
    EXPECT_FALSE(gSanta->keyDown);
}

TEST_F(PadGameTest, FocusLossLetsGoOfThePadUntilItMovesAgain)
{
    handleEvent(axisEvent(0, 0, 1));
    handleEvent(axisEvent(kDpadStick, 1, -1));
    game_->ticks(5);
    handleEvent(plainEvent(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT));
    EXPECT_FALSE(anyKeyFlag());
    // Play pauses with the focus; played on, Santa slides to a stop with nothing held.
    EXPECT_TRUE(gSystem->paused);
    handleEvent(buttonEvent(7, true));
    handleEvent(buttonEvent(7, false));
    EXPECT_FALSE(gSystem->paused);
    game_->ticks(60);
    EXPECT_EQ(gSanta->vx, 0);
    EXPECT_EQ(gSanta->vy, 0);
    handleEvent(axisEvent(0, 0, 0.97f));  // the thumb still on the stick
    EXPECT_TRUE(gSanta->keyRight);
}

TEST_F(PadGameTest, PullingThePadOutMidGameLetsGoOfItsKeys)
{
    handleEvent(axisEvent(0, 0, -1));
    game_->keyDown(ALLEGRO_KEY_UP);
    ASSERT_TRUE(gSanta->keyLeft);
    // No device exists here, so after the configuration event the pad is gone.
    handleEvent(plainEvent(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
    EXPECT_FALSE(gSanta->keyLeft);
    EXPECT_TRUE(gSanta->keyUp);  // the keyboard's key stays
    EXPECT_EQ(readLines(game_->folder() + "/GameLog.txt").back(), "Log:  Gamepads connected: 0");
    EXPECT_EQ(gSanta->animMode, SANTA_RUNNING);
    game_->keyUp(ALLEGRO_KEY_UP);
    EXPECT_EQ(gSanta->animMode, SANTA_IDLE);
    // Plugged in again, it walks at once.
    handleEvent(axisEvent(0, 0, 1));
    EXPECT_TRUE(gSanta->keyRight);
}

TEST_F(PadGameTest, PadEventsDoNotCancelAFrame)
{
    game_->tick();
    ASSERT_TRUE(gSystem->redraw);
    handleEvent(axisEvent(1, 0, 0.2f));  // the right stick's jitter
    handleEvent(axisEvent(0, 0, 0.9f));
    handleEvent(buttonEvent(3, true));
    EXPECT_TRUE(gSystem->redraw);
}

TEST_F(PadGameTest, StartScreenChoosesWithThePad)
{
    gameState = STATE_START_SCREEN;
    gSystem->fade = 1;
    gSystem->countdown = 0;
    menuChoice = MENU_PLAY;
    int result = 99;
    EXPECT_FALSE(startScreenHandleEvent(axisEvent(kDpadStick, 1, 1), &result));
    EXPECT_EQ(menuChoice, MENU_OPTIONS);
    EXPECT_FALSE(startScreenHandleEvent(axisEvent(kDpadStick, 1, 0), &result));
    EXPECT_FALSE(startScreenHandleEvent(axisEvent(0, 1, -0.8f), &result));
    EXPECT_EQ(menuChoice, MENU_PLAY);
    EXPECT_FALSE(startScreenHandleEvent(buttonEvent(7, true), &result));  // Start: nothing
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    EXPECT_TRUE(startScreenHandleEvent(buttonEvent(0, true), &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gameState, STATE_PLAYING);

    gameState = STATE_START_SCREEN;
    startScreenHandleEvent(buttonEvent(0, false), &result);
    for (int i = 0; i < 2; ++i) {  // past Options to Exit
        startScreenHandleEvent(axisEvent(0, 1, 0.9f), &result);
        startScreenHandleEvent(axisEvent(0, 1, 0), &result);
    }
    EXPECT_TRUE(startScreenHandleEvent(buttonEvent(0, true), &result));  // Exit
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(gSystem->running);
}

// --- a whole game on the pad --------------------------------------------------------------

// The victory playthrough's keys as pad movements: left and right on the stick, moved through
// the dead zone in steps and trembling while held; up and down on the D-pad; Space on A.
void padEventsFor(const ScriptEvent& e, std::vector<ALLEGRO_EVENT>& out)
{
    const int code = keycodeOf(e.key);
    if (code == ALLEGRO_KEY_SPACE) {
        out.push_back(buttonEvent(0, e.down));
    } else if (code == ALLEGRO_KEY_LEFT || code == ALLEGRO_KEY_RIGHT) {
        const float side = code == ALLEGRO_KEY_LEFT ? -1.0f : 1.0f;
        const float push[] = {0.2f, 0.45f, 0.8f, 1.0f};
        const float back[] = {0.6f, 0.25f, 0.02f};
        if (e.down)
            for (float p : push) out.push_back(axisEvent(0, 0, side * p));
        else
            for (float p : back) out.push_back(axisEvent(0, 0, side * p));
    } else {
        const float side = code == ALLEGRO_KEY_UP ? -1.0f : 1.0f;
        out.push_back(axisEvent(kDpadStick, 1, e.down ? side : 0));
    }
}

struct Track {
    std::vector<int> states;
    std::vector<float> xs, ys;
};

// Plays the script from Play; `pad` sends it as pad events, with the stick's tremor each tick.
Track play(const std::vector<ScriptEvent>& events, bool pad)
{
    GameHarness game;
    game.snowMoves = true;
    if (pad) {
        describePad(kPad, dpadAt(kDpadStick));
        menuChoice = MENU_PLAY;
        int result = 0;
        startScreenHandleEvent(buttonEvent(0, true), &result);
        startScreenHandleEvent(buttonEvent(0, false), &result);
    } else {
        choosePlay();
    }
    Track track;
    size_t next = 0;
    float stick = 0;
    const int maxTicks = events.back().tick + 700;
    for (int tick = 0; tick < maxTicks && gameState != STATE_START_SCREEN; ++tick) {
        for (; next < events.size() && events[next].tick <= tick; ++next) {
            if (!pad) {
                const int code = keycodeOf(events[next].key);
                events[next].down ? game.keyDown(code) : game.keyUp(code);
                continue;
            }
            std::vector<ALLEGRO_EVENT> padEvents;
            padEventsFor(events[next], padEvents);
            for (const ALLEGRO_EVENT& e : padEvents) {
                handleEvent(e);
                const bool onStick = e.type == ALLEGRO_EVENT_JOYSTICK_AXIS && e.joystick.stick == 0;
                if (onStick) stick = e.joystick.pos;
            }
        }
        if (pad) {
            // A held stick trembles a little; one at rest too, and the right stick wanders.
            const float tremor = tick % 2 ? 0.04f : -0.04f;
            const bool pushed = stick >= PadReader::PRESS || stick <= -PadReader::PRESS;
            handleEvent(axisEvent(0, 0, (pushed ? stick * 0.93f : 0) + tremor));
            handleEvent(axisEvent(0, 1, tremor));
            handleEvent(axisEvent(1, tick % 3, tick % 50 / 25.0f - 1));
        }
        game.tick();
        if (track.states.empty() || gameState != track.states.back())
            track.states.push_back(gameState);
        track.xs.push_back(game.santaWorldX());
        track.ys.push_back(game.santaWorldY());
    }
    return track;
}

TEST(PadPlaythroughTest, ThePadWinsTheGameExactlyAsTheKeysDo)
{
    const std::vector<ScriptEvent> events =
        readPlaythrough("victory");
    ASSERT_FALSE(events.empty());
    const Track keys = play(events, false);
    const Track pad = play(events, true);
    ASSERT_EQ(keys.states.end()[-2], STATE_VICTORY);
    EXPECT_EQ(pad.states, keys.states);
    ASSERT_EQ(pad.xs.size(), keys.xs.size());
    for (size_t t = 0; t < keys.xs.size(); ++t) {
        ASSERT_EQ(pad.xs[t], keys.xs[t]) << "tick " << t;
        ASSERT_EQ(pad.ys[t], keys.ys[t]) << "tick " << t;
    }
}

}  // namespace
