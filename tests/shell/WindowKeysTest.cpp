// The window's own keys, driven in-process on the start screen and in play: M switches all
// sound and the settings file follows; the keys never reach Santa or the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "input/Actions.h"
#include "santa/Santa.h"
#include "shell/EventPump.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/Screen.h"
#include "shell/Settings.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/GameRunner.h"

using namespace testsupport;

namespace {

std::string settingsFile(const GameHarness& game)
{
    return game.folder() + "/config/silent-santa/settings.ini";
}

TEST(WindowKeys, MSwitchesAllSoundInPlayAndOnTheTitleAndTheFileFollows)
{
    GameHarness game;
    game.clearTrace();
    EXPECT_FALSE(gSoundMusic->isMuted());

    // On the title: M is no menu key.
    gameState = STATE_START_SCREEN;
    menuChoice = MENU_PLAY;
    int result = 99;
    EXPECT_FALSE(startScreenHandleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_M), &result));
    EXPECT_TRUE(gSoundMusic->isMuted());
    EXPECT_EQ(gameState, STATE_START_SCREEN);
    EXPECT_FALSE(readSettings(settingsFile(game)).settings.sound) << "not written at once";

    // In play: M again brings sound back, and Santa never hears of it.
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_M));
    EXPECT_FALSE(gSoundMusic->isMuted());
    EXPECT_TRUE(readSettings(settingsFile(game)).settings.sound);
    EXPECT_EQ(game.trace, (std::vector<std::string>{"mute", "unmute"}));
    EXPECT_EQ(gameState, STATE_PLAYING);

    // Alt+Enter is not Enter, and a plain Enter is not fullscreen.
    handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER));
    EXPECT_FALSE(gSystem->isFullscreen());
}

// Keys changed during a run are written at once: a line for each action changed, and a reset
// writes the defaults over the lines the file has; the next start reads them back.
TEST(WindowKeys, ChangedKeysAreWrittenAtOnceAndReadAtTheNextStart)
{
    GameHarness game;
    ASSERT_EQ(bindKey(Action::WalkLeft, ALLEGRO_KEY_J), std::nullopt);
    ASSERT_EQ(bindKey(Action::Mute, ALLEGRO_KEY_N), std::nullopt);
    saveKeyBindings();
    const std::map<std::string, std::string> changed = {{"mute", "N"}, {"walk_left", "J"}};
    EXPECT_EQ(readSettings(settingsFile(game)).settings.keys, changed);

    // Read at start as the player left them.
    resetBindings();
    prepareScreen(CommandLine{});
    EXPECT_EQ(keysOf(Action::WalkLeft), (std::vector<KeyChord>{{ALLEGRO_KEY_J}}));
    EXPECT_EQ(keysOf(Action::Mute), (std::vector<KeyChord>{{ALLEGRO_KEY_N}}));

    resetBindings();
    saveKeyBindings();
    const std::map<std::string, std::string> reset = {{"mute", "M"}, {"walk_left", "LEFT, A"}};
    EXPECT_EQ(readSettings(settingsFile(game)).settings.keys, reset);
}

TEST(WindowKeys, EnterSwitchesFullscreenOnlyWhileAltIsHeld)
{
    GameHarness game;
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    auto key = [](unsigned int type, int code) { handleEvent(keyEvent(type, code)); };

    key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER);
    key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ENTER);
    EXPECT_FALSE(gSystem->isFullscreen()) << "Enter alone";

    key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ALT);
    key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER);
    EXPECT_TRUE(gSystem->isFullscreen()) << "Alt+Enter";
    EXPECT_TRUE(readSettings(settingsFile(game)).settings.fullscreen);
    key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ENTER);
    key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ALT);

    key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ENTER);
    EXPECT_TRUE(gSystem->isFullscreen()) << "Enter after Alt was let go";

    // Alt held while the window lost focus never sends its release.
    key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ALTGR);
    ALLEGRO_EVENT away{};
    away.type = ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
    handleEvent(away);
    key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_PAD_ENTER);
    EXPECT_TRUE(gSystem->isFullscreen());

    key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_F11);
    EXPECT_FALSE(gSystem->isFullscreen()) << "F11";
    EXPECT_FALSE(readSettings(settingsFile(game)).settings.fullscreen);
}

int framesComposed = 0;

// A paused game draws its still frame again only now and then; a window that changed size (by
// F11 or by the player) is drawn at once, even when a tick came between.
TEST(WindowKeys, APausedGameRedrawsAChangedWindowAsSoonAsTheQueueIsEmpty)
{
    GameHarness game;
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_P));
    handleEvent(keyEvent(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_P));
    ASSERT_TRUE(gSystem->paused);
    auto handle = [](const ALLEGRO_EVENT& event) {
        handleEvent(event);
        return false;
    };
    auto compose = [] {
        ++framesComposed;
        composeFrame();
    };
    // The paused frame is shown at the next tick, and nothing else is waiting.
    handleEvent(keyEvent(ALLEGRO_EVENT_TIMER, 0));
    for (int i = 0; i < 10; ++i) pumpEvents(handle, compose);
    ASSERT_GE(framesComposed, 1);

    const unsigned changes[] = {ALLEGRO_EVENT_DISPLAY_RESIZE, ALLEGRO_EVENT_KEY_DOWN};
    for (const unsigned change : changes) {
        SCOPED_TRACE(change == ALLEGRO_EVENT_KEY_DOWN ? "F11" : "resized");
        handleEvent(keyEvent(change, ALLEGRO_KEY_F11));
        handleEvent(keyEvent(ALLEGRO_EVENT_TIMER, 0));
        framesComposed = 0;
        // A few rounds: far less than the paused frame's own redraws, which need ticks anyway.
        for (int i = 0; i < 3; ++i) pumpEvents(handle, compose);
        EXPECT_GE(framesComposed, 1) << "the changed window waits for the paused frame's next redraw";
    }
}

// What any screen of the game records: one entry, written at once, or once a stream of
// changes has stood still.
TEST(WindowKeys, ASettingIsWrittenAtOnceOrOnceItHasStoodStill)
{
    GameHarness game;
    saveSetting(SETTINGS_KEYS, "walk_left", "LEFT, A");
    EXPECT_EQ(currentSettings().keys.at("walk_left"), "LEFT, A");
    EXPECT_EQ(readSettings(settingsFile(game)).settings.keys.at("walk_left"), "LEFT, A");

    saveSetting(SETTINGS_SOUND, "music_volume", "3", SaveWhen::Soon);
    saveSetting(SETTINGS_SOUND, "music_volume", "4", SaveWhen::Soon);
    EXPECT_EQ(currentSettings().musicVolume, 4);
    game.tick();
    EXPECT_EQ(readSettings(settingsFile(game)).settings.musicVolume, MAX_VOLUME) << "written at once";
    al_rest(0.6);  // past the short wait for more changes
    game.tick();
    EXPECT_EQ(readSettings(settingsFile(game)).settings.musicVolume, 4);
}

TEST(WindowKeys, TheFirstWriteMendsAFileFoundGarbledAtStart)
{
    GameHarness game;
    std::filesystem::create_directories(game.folder() + "/config/silent-santa");
    ASSERT_TRUE(writeFile(settingsFile(game),
                          "[display]\nfullscreen = maybe\nwindow_width = 1600\n[sound]\n"
                          "enabled = true\n"));
    prepareScreen(CommandLine{});  // as a start would find it
    EXPECT_TRUE(currentSettings() == Settings{});
    handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_M));
    const SettingsRead read = readSettings(settingsFile(game));
    EXPECT_FALSE(read.garbled) << read.problems[0];
    Settings expected;
    expected.sound = false;
    EXPECT_TRUE(read.settings == expected) << readFile(settingsFile(game));
}

}  // namespace

namespace {

// A bitmap's colours, row by row (alpha left out: the window keeps none).
std::vector<uint32_t> pixelsOf(ALLEGRO_BITMAP* bitmap)
{
    const int w = al_get_bitmap_width(bitmap), h = al_get_bitmap_height(bitmap);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    if (!region) return {};
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * w],
                    static_cast<const char*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch, w * 4u);
    al_unlock_bitmap(bitmap);
    for (uint32_t& p : out) p &= 0x00ffffffu;
    return out;
}

}  // namespace

// One world, scaled: the frame of a scaled window is the 1:1 frame (the same lights, snow, HUD
// and messages in the same places), and at a whole scale every picture pixel is a square of
// window pixels of its exact colour.
TEST(WindowScale, AScaledWindowShowsTheUnscaledFrameEveryPixelWhole)
{
    // A screen that holds the largest window whole (X draws nothing of a window off the screen).
    PrivateDisplay screen(2560, 1440);
    ASSERT_TRUE(screen.ready());
    setenv("DISPLAY", screen.name().c_str(), 1);
    GameHarness game;
    gameState = STATE_CAUGHT_FOOTSTEPS;  // the HUD and a message on top of the lit world
    gSystem->fade = 0.3f;
    game.placeSantaAtWorld(1200, 600);
    drawFrame();
    const std::vector<uint32_t> unscaled = pixelsOf(al_get_backbuffer(gSystem->display));
    ASSERT_EQ(unscaled.size(), 1280u * 720u);

    struct Size {
        int width, height, scale;  // scale 0: not whole
    };
    for (const Size size : {Size{2560, 1440, 2}, Size{1920, 1080, 0}, Size{1000, 700, 0}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_TRUE(al_resize_display(gSystem->display, size.width, size.height));
        gSystem->fitToWindow();
        ASSERT_NE(gSystem->windowPicture, nullptr);
        // The renderer takes up a window's new size at its next buffer swap.
        composeFrame();
        drawFrame();
        // Only where the window's multisampling smooths a flake's edge may the two differ.
        const std::vector<uint32_t> picture = pixelsOf(gSystem->windowPicture);
        ASSERT_EQ(picture.size(), unscaled.size());
        size_t differ = 0;
        for (size_t i = 0; i < picture.size(); ++i) differ += picture[i] != unscaled[i];
        EXPECT_LT(differ, unscaled.size() / 200) << "the picture drawn before scaling is not the 1:1 frame";
        if (size.scale == 0) continue;
        const std::vector<uint32_t> window = pixelsOf(al_get_backbuffer(gSystem->display));
        ASSERT_EQ(window.size(), static_cast<size_t>(size.width) * size.height);
        int wrong = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                wrong += window[static_cast<size_t>(y) * size.width + x] !=
                         picture[static_cast<size_t>(y / size.scale) * 1280 + x / size.scale];
        EXPECT_EQ(wrong, 0) << "window pixels not the colour of their picture pixel";
    }
    ASSERT_TRUE(al_resize_display(gSystem->display, 1280, 720));
    gSystem->fitToWindow();
    EXPECT_EQ(gSystem->windowPicture, nullptr) << "1:1 draws straight into the window again";
}

// Without its scaling program (a damaged shader_scale.glsl) a scaled window still shows the
// whole picture, scaled smoothly, and the log says so once.
TEST(WindowScale, ADamagedScalingProgramLeavesASmoothlyScaledPicture)
{
    GameHarness game;
    ASSERT_TRUE(writeFile(game.folder() + "/shader_scale.glsl", "void main() { this is not GLSL"));
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    drawFrame();
    const std::vector<uint32_t> unscaled = pixelsOf(al_get_backbuffer(gSystem->display));

    ASSERT_TRUE(al_resize_display(gSystem->display, 1000, 700));  // 1000 x 562 at y = 69
    gSystem->fitToWindow();
    EXPECT_EQ(gSystem->scaleShader, nullptr);
    composeFrame();
    drawFrame();
    const std::vector<uint32_t> window = pixelsOf(al_get_backbuffer(gSystem->display));
    ASSERT_EQ(window.size(), 1000u * 700u);
    EXPECT_EQ(window[10 * 1000 + 500], 0u) << "the bar above is not black";
    // The picture's middle, a smooth average of its neighbours: close to the 1:1 colour.
    int far = 0;
    for (int y = 200; y < 500; y += 7)
        for (int x = 100; x < 900; x += 7) {
            const uint32_t got = window[static_cast<size_t>(y) * 1000 + x];
            const uint32_t want = unscaled[static_cast<size_t>((y - 69) * 1280 / 1000) * 1280 + x * 1280 / 1000];
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int((got >> (8 * c)) & 255) - int((want >> (8 * c)) & 255)));
            far += most > 96;
        }
    EXPECT_LT(far, 300) << "the scaled picture is not the game's picture";
    int said = 0;
    for (const std::string& line : readLines(game.folder() + "/GameLog.txt"))
        said += line.find("shader_scale.glsl") != std::string::npos;
    EXPECT_EQ(said, 1);
}
