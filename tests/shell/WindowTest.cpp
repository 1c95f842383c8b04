// The real game in a virtual screen under a real window manager (openbox): fullscreen and back,
// a window that fits a small screen, a window resized by the player, and the settings that
// carry these into the next start.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "shell/Hud.h"
#include "shell/PictureFit.h"
#include "shell/Settings.h"
#include "support/GameRunner.h"
#include "support/PictureFile.h"
#include "support/WorldFixtures.h"

using namespace testsupport;

namespace {

const std::vector<std::string> kSilent = {"ALSOFT_DRIVERS=null"};
constexpr double kTitleFadeSeconds = 4.5;  // the title fades in over 200 ticks
constexpr double kSettleSeconds = 1.5;     // the window manager's answer and a few frames

// Pixels near a colour in a rectangle of the game's 1280 x 720 picture, found where the window
// shows it on the screen.
int pixelsNear(const PictureFile& shot, const WindowBox& box, int x0, int y0, int x1, int y1,
               int r, int g, int b, int tolerance = 40)
{
    const PictureFit fit = fitPicture(box.width, box.height);
    auto sx = [&](int x) { return box.x + fit.x + x * fit.width / 1280; };
    auto sy = [&](int y) { return box.y + fit.y + y * fit.height / 720; };
    int hits = 0;
    for (int y = std::max(sy(y0), 0); y < std::min(sy(y1), shot.height); ++y)
        for (int x = std::max(sx(x0), 0); x < std::min(sx(x1), shot.width); ++x) {
            const uint8_t* c = shot.at(x, y);
            if (std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance &&
                std::abs(c[2] - b) <= tolerance)
                ++hits;
        }
    return hits;
}

// The brightest pixel in a band of the screen (the bars must be black).
int brightestIn(const PictureFile& shot, int x0, int y0, int x1, int y1)
{
    int most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) most = std::max(most, static_cast<int>(shot.luminance(x, y)));
    return most;
}

// Bright pixels in a rectangle of the picture, found where the window shows it.
int brightIn(const PictureFile& shot, const WindowBox& box, int x0, int y0, int x1, int y1)
{
    const PictureFit fit = fitPicture(box.width, box.height);
    int hits = 0;
    for (int y = box.y + fit.y + y0 * fit.height / 720; y < box.y + fit.y + y1 * fit.height / 720; ++y)
        for (int x = box.x + fit.x + x0 * fit.width / 1280; x < box.x + fit.x + x1 * fit.width / 1280; ++x)
            if (x >= 0 && y >= 0 && x < shot.width && y < shot.height && shot.luminance(x, y) > 60) ++hits;
    return hits;
}

// The lives and fish counters and the radar's label, seen where the window shows the picture.
void expectHudShown(const PictureFile& shot, const WindowBox& box)
{
    EXPECT_GT(pixelsNear(shot, box, HUD_LIVES_X, HUD_COUNTER_Y, HUD_FISH_ICON_X, HUD_COUNTER_Y + 36, 255, 255, 255), 10) << "no lives counter";
    EXPECT_GT(pixelsNear(shot, box, HUD_FISH_X, HUD_COUNTER_Y, WINDOW_WIDTH, HUD_COUNTER_Y + 36, 255, 255, 255), 10) << "no fish counter";
    EXPECT_GT(pixelsNear(shot, box, HUD_RADAR_LABEL_X, HUD_RADAR_LABEL_Y, HUD_RADAR_X - 5, HUD_RADAR_LABEL_Y + 30, 255, 255, 255), 10) << "no radar label";
}

// The bars beside a picture narrower than its window, or above and below a lower one: black.
void expectBlackBars(const PictureFile& shot, const WindowBox& box)
{
    const PictureFit fit = fitPicture(box.width, box.height);
    if (fit.x > 2) {
        EXPECT_LT(brightestIn(shot, box.x, box.y, box.x + fit.x - 1, box.y + box.height), 8)
            << "the bar at the left is not black";
        EXPECT_LT(brightestIn(shot, box.x + fit.x + fit.width + 1, box.y, box.x + box.width,
                              box.y + box.height), 8)
            << "the bar at the right is not black";
    }
    if (fit.y > 2) {
        EXPECT_LT(brightestIn(shot, box.x, box.y, box.x + box.width, box.y + fit.y - 1), 8)
            << "the bar at the top is not black";
        EXPECT_LT(brightestIn(shot, box.x, box.y + fit.y + fit.height + 1, box.x + box.width,
                              box.y + box.height), 8)
            << "the bar at the bottom is not black";
    }
}

// The title's "Play" marked in the menu, seen where the picture is on the screen.
int playHighlight(const PictureFile& shot, const WindowBox& box)
{
    return pixelsNear(shot, box, 540, 375, 740, 420, 255, 250, 100);
}

// The title once its fade-in is over and Play is marked (a slow first second at a large size
// may take the fade-in longer): the last screenshot when it never is.
PictureFile titleShown(GameProcess& game, const WindowBox& box, const std::string& name)
{
    PictureFile shot;
    for (const double until = nowSeconds() + 10; nowSeconds() < until;) {
        shot = takeShot(game, name);
        if (shot.loaded() && playHighlight(shot, box) > 200) break;
        sleepSeconds(0.5);
    }
    return shot;
}

Settings settingsIn(const std::string& folder)
{
    initAllegroWithoutDisplay();
    return readSettings(folder + "/config/silent-santa/settings.ini").settings;
}

std::string boxText(const WindowBox& b)
{
    return std::to_string(b.width) + " x " + std::to_string(b.height) + " at " +
           std::to_string(b.x) + ", " + std::to_string(b.y);
}

WindowBox waitForWindow(GameProcess& game, int width, int height, double seconds)
{
    const double deadline = nowSeconds() + seconds;
    WindowBox box = game.window();
    while (nowSeconds() < deadline && !(box.width == width && box.height == height)) {
        sleepSeconds(0.1);
        box = game.window();
    }
    return box;
}

TEST(GameWindow, F11FillsA1920x1080ScreenAndTheNextStartRemembersIt)
{
    GameStage stage("fullscreen", 1920, 1080, true);
    ASSERT_TRUE(stage.ready()) << "no Xvfb with openbox: " << stage.why();
    {
        const auto game = stage.start(kSilent);
        ASSERT_TRUE(game);
        sleepSeconds(kTitleFadeSeconds);
        EXPECT_EQ(game->windowTitle(), "Silent Santa");
        const WindowBox window = game->window();
        EXPECT_EQ(boxText(window), boxText({window.x, window.y, 1280, 720, true}));

        game->key("F11");
        const WindowBox full = waitForWindow(*game, 1920, 1080, 5);
        EXPECT_EQ(boxText(full), "1920 x 1080 at 0, 0");
        sleepSeconds(kSettleSeconds);
        const PictureFile shot = takeShot(*game, "window_1920x1080_fullscreen");
        ASSERT_TRUE(shot.loaded());
        EXPECT_GT(playHighlight(shot, full), 200) << "the menu is not where the scaled picture puts it";
        // The title picture spans the scaled picture, to its right end.
        EXPECT_GT(brightIn(shot, full, 1000, 175, 1147, 319), 500) << "the title is not scaled";
        EXPECT_TRUE(settingsIn(stage.folder()).fullscreen) << "F11 was not remembered";

        game->key("m");
        ASSERT_TRUE(waitForLogLine(stage.folder(), "Log:  Sound off", 5));
        EXPECT_FALSE(settingsIn(stage.folder()).sound);
        ASSERT_TRUE(game->closeWindow());
        EXPECT_EQ(game->wait(10).status, 0);
    }
    {
        // The next start opens fullscreen, and silent.
        const auto game = stage.start(kSilent);
        ASSERT_TRUE(game);
        const WindowBox full = waitForWindow(*game, 1920, 1080, 5);
        EXPECT_EQ(boxText(full), "1920 x 1080 at 0, 0");
        const PictureFile shot = titleShown(*game, full, "window_1920x1080_restarted");
        EXPECT_GT(playHighlight(shot, full), 200);

        // Alt+Enter goes back to the window it was.
        game->key("alt+Return");
        const WindowBox window = waitForWindow(*game, 1280, 720, 5);
        EXPECT_EQ(window.width, 1280);
        EXPECT_EQ(window.height, 720);
        sleepSeconds(kSettleSeconds);
        EXPECT_FALSE(settingsIn(stage.folder()).fullscreen);
        EXPECT_FALSE(settingsIn(stage.folder()).sound) << "sound stays as it was left";
        ASSERT_TRUE(game->closeWindow());
        EXPECT_EQ(game->wait(10).status, 0);
    }
    {
        // --fullscreen is for one run: the file keeps the window.
        const auto game = stage.start(kSilent, {"--fullscreen"});
        ASSERT_TRUE(game);
        EXPECT_EQ(boxText(waitForWindow(*game, 1920, 1080, 5)), "1920 x 1080 at 0, 0");
        sleepSeconds(kSettleSeconds);
        ASSERT_TRUE(game->closeWindow());
        EXPECT_EQ(game->wait(10).status, 0);
        EXPECT_FALSE(settingsIn(stage.folder()).fullscreen);
    }
    if (!HasFailure()) removeFolder(stage.folder());
}

// Pixels of the window's inside that differ between two screenshots (the window may stand
// elsewhere in each); -1 when the boxes differ in size.
int pixelsChanged(const PictureFile& a, const WindowBox& boxA, const PictureFile& b, const WindowBox& boxB)
{
    if (boxA.width != boxB.width || boxA.height != boxB.height) return -1;
    int changed = 0;
    for (int y = 0; y < boxA.height; ++y)
        for (int x = 0; x < boxA.width; ++x) {
            const int ax = boxA.x + x, ay = boxA.y + y, bx = boxB.x + x, by = boxB.y + y;
            if (ax < 0 || ay < 0 || bx < 0 || by < 0 || ax >= a.width || ay >= a.height ||
                bx >= b.width || by >= b.height)
                continue;
            const uint8_t* p = a.at(ax, ay);
            const uint8_t* q = b.at(bx, by);
            if (std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 || std::abs(p[2] - q[2]) > 8)
                ++changed;
        }
    return changed;
}

// Fullscreen and back by both keys, on the title, in play and paused: the window's picture is
// laid out for the window again, as in one that never went fullscreen.
TEST(GameWindow, BackFromFullscreenThePictureFitsTheWindowAgain)
{
    GameStage stage("fullscreen-and-back", 1920, 1080, true);
    ASSERT_TRUE(stage.ready()) << "no Xvfb with openbox: " << stage.why();
    const auto game = stage.start(kSilent);
    ASSERT_TRUE(game);
    sleepSeconds(kTitleFadeSeconds);
    const WindowBox window = game->window();
    ASSERT_EQ(boxText(window), boxText({window.x, window.y, 1280, 720, true}));

    // Fullscreen and back; the window as it is then.
    auto thereAndBack = [&](const std::string& key) {
        game->key(key);
        EXPECT_EQ(boxText(waitForWindow(*game, 1920, 1080, 5)), "1920 x 1080 at 0, 0") << key;
        game->key(key);
        const WindowBox back = waitForWindow(*game, 1280, 720, 5);
        sleepSeconds(kSettleSeconds);
        return back;
    };
    const char* const keys[] = {"F11", "alt+Return"};

    for (const std::string key : keys) {
        SCOPED_TRACE("title, " + key);
        const WindowBox box = thereAndBack(key);
        ASSERT_EQ(box.width, 1280);
        const PictureFile shot = takeShot(*game, "window_back_title_" + key);
        ASSERT_TRUE(shot.loaded());
        EXPECT_GT(playHighlight(shot, box), 200) << "the menu is not where the window's picture puts it";
    }

    game->key("space");  // Play
    sleepSeconds(4.5);  // the level fades in
    for (const std::string key : keys) {
        SCOPED_TRACE("play, " + key);
        const WindowBox box = thereAndBack(key);
        ASSERT_EQ(box.width, 1280);
        const PictureFile shot = takeShot(*game, "window_back_play_" + key);
        ASSERT_TRUE(shot.loaded());
        expectHudShown(shot, box);
    }

    // Paused, the picture holds still: after the trip it is the one before, pixel for pixel.
    game->key("p");
    sleepSeconds(kSettleSeconds);
    const WindowBox pausedBox = game->window();
    const PictureFile before = takeShot(*game, "window_paused_before");
    ASSERT_TRUE(before.loaded());
    for (const std::string key : keys) {
        SCOPED_TRACE("paused, " + key);
        const WindowBox box = thereAndBack(key);
        const PictureFile shot = takeShot(*game, "window_back_paused_" + key);
        ASSERT_TRUE(shot.loaded());
        EXPECT_EQ(pixelsChanged(before, pausedBox, shot, box), 0);
    }
    ASSERT_TRUE(game->closeWindow());
    EXPECT_EQ(game->wait(10).status, 0);
    if (!HasFailure()) removeFolder(stage.folder());
}

// Started fullscreen on a small screen, F11 gives a window smaller than the screen: its
// picture is fitted to it, the bars around it black.
TEST(GameWindow, StartedFullscreenOnAn800x600ScreenF11GivesAFittedWindow)
{
    GameStage stage("small-fullscreen", 800, 600, true);
    ASSERT_TRUE(stage.ready()) << "no Xvfb with openbox: " << stage.why();
    const auto game = stage.start(kSilent, {"--fullscreen"});
    ASSERT_TRUE(game);
    ASSERT_EQ(boxText(waitForWindow(*game, 800, 600, 5)), "800 x 600 at 0, 0");
    sleepSeconds(kTitleFadeSeconds);
    game->key("F11");
    WindowBox box = game->window();
    for (const double until = nowSeconds() + 5; nowSeconds() < until && box.width == 800;) {
        sleepSeconds(0.1);
        box = game->window();
    }
    ASSERT_LT(box.width, 800) << boxText(box);
    sleepSeconds(kSettleSeconds);
    const PictureFile shot = takeShot(*game, "window_800x600_back");
    ASSERT_TRUE(shot.loaded());
    EXPECT_GT(playHighlight(shot, box), 40) << "the menu is not where the window's picture puts it";
    // The picture reaches the window's bottom edge (or its bar), and the bars are black.
    EXPECT_GT(brightIn(shot, box, 0, 600, 1280, 720), 500) << "the picture is cut at the bottom";
    expectBlackBars(shot, box);
    ASSERT_TRUE(game->closeWindow());
    EXPECT_EQ(game->wait(10).status, 0);
    if (!HasFailure()) removeFolder(stage.folder());
}

// Looking for the game's window among those of other programs that come and go (a desktop's
// tooltips and menus) is no error: the test goes on, whatever vanished under its search.
TEST(GameWindowSearch, WindowsThatVanishMidSearchAreNoError)
{
    PrivateDisplay screen;
    ASSERT_TRUE(screen.ready());
    const ChildResult child = runInChild(
        [&] {
            std::atomic<bool> done{false};
            std::thread churn([&] {
                Display* x = XOpenDisplay(screen.name().c_str());
                if (!x) return;
                std::vector<Window> made;
                while (!done) {
                    for (int i = 0; i < 30; ++i)
                        made.push_back(XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0));
                    XFlush(x);
                    for (Window w : made) XDestroyWindow(x, w);
                    made.clear();
                    XFlush(x);
                }
                XCloseDisplay(x);
            });
            // A process that opens no window: every search walks the whole tree.
            {
                GameProcess other("/tmp", {}, screen.name(), "/bin/sleep", "", {"30"});
                for (int i = 0; i < 300; ++i) other.window();
            }
            done = true;
            churn.join();
            std::_Exit(0);
        },
        120);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << "an X error ended the search";
}

TEST(GameWindow, AStartOnA1024x600ScreenFits)
{
    GameStage stage("small-screen", 1024, 600, true);
    ASSERT_TRUE(stage.ready()) << "no Xvfb with openbox: " << stage.why();
    const auto game = stage.start(kSilent);
    ASSERT_TRUE(game);
    sleepSeconds(kTitleFadeSeconds);
    const WindowBox box = game->window();
    ASSERT_TRUE(box.found);
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, 1024) << boxText(box);
    EXPECT_LE(box.y + box.height, 600) << boxText(box);
    EXPECT_LE(std::abs(box.width * 9 - box.height * 16), 16) << "not the game's shape: " << boxText(box);
    EXPECT_GE(box.width, 900) << "far smaller than the screen allows: " << boxText(box);

    game->key("space");  // Play
    sleepSeconds(4.5);  // the level fades in
    const PictureFile play = takeShot(*game, "window_1024x600_start");
    ASSERT_TRUE(play.loaded());
    expectHudShown(play, box);
    ASSERT_TRUE(game->closeWindow());
    EXPECT_EQ(game->wait(10).status, 0);
    if (!HasFailure()) removeFolder(stage.folder());
}

TEST(GameWindow, AResizedWindowShowsTheWholePictureAndIsRemembered)
{
    GameStage stage("resize", 1920, 1080, true);
    ASSERT_TRUE(stage.ready()) << "no Xvfb with openbox: " << stage.why();
    {
        const auto game = stage.start(kSilent);
        ASSERT_TRUE(game);
        sleepSeconds(kTitleFadeSeconds);

        struct Size {
            int width, height;
            const char* shot;
        };
        // Smaller, wider than the picture, and taller.
        for (const Size size : {Size{800, 450, "window_800x450"}, Size{1000, 450, "window_1000x450"},
                                Size{1280, 1000, "window_1280x1000"}}) {
            SCOPED_TRACE(size.shot);
            ASSERT_TRUE(game->resizeWindow(size.width, size.height));
            const WindowBox box = waitForWindow(*game, size.width, size.height, 5);
            ASSERT_EQ(box.width, size.width) << boxText(box);
            ASSERT_EQ(box.height, size.height) << boxText(box);
            sleepSeconds(kSettleSeconds);
            const PictureFile shot = takeShot(*game, size.shot);
            ASSERT_TRUE(shot.loaded());
            EXPECT_GT(playHighlight(shot, box), 40) << "the menu is not where the scaled picture puts it";
            expectBlackBars(shot, box);
        }
        sleepSeconds(kSettleSeconds);
        const Settings saved = settingsIn(stage.folder());
        EXPECT_EQ(saved.windowWidth, 1280);
        EXPECT_EQ(saved.windowHeight, 1000);
        ASSERT_TRUE(game->closeWindow());
        EXPECT_EQ(game->wait(10).status, 0);
    }
    {
        const auto game = stage.start(kSilent);
        ASSERT_TRUE(game);
        const WindowBox box = waitForWindow(*game, 1280, 1000, 5);
        EXPECT_EQ(boxText(box), boxText({box.x, box.y, 1280, 1000, true})) << "the size was not remembered";
        sleepSeconds(kSettleSeconds);
        ASSERT_TRUE(game->closeWindow());
        EXPECT_EQ(game->wait(10).status, 0);
    }
    if (!HasFailure()) removeFolder(stage.folder());
}

// Two games from one account, each on a screen of its own, share one settings file: what one
// changes survives the other's later changes.
TEST(GameWindow, TwoGamesAtOnceKeepEachOthersSettings)
{
    const std::string shared = makeTempFolder("two-games");
    GameStage first("two-games-first", 1280, 720, true), second("two-games-second", 1280, 720, true);
    ASSERT_FALSE(shared.empty());
    ASSERT_TRUE(first.ready() && second.ready()) << "no Xvfb with openbox: " << first.why() << " / " << second.why();
    const std::string config = "XDG_CONFIG_HOME=" + shared;
    const auto game1 = first.start({"ALSOFT_DRIVERS=null", config});
    const auto game2 = second.start({"ALSOFT_DRIVERS=null", config});
    ASSERT_TRUE(game1 && game2);
    const std::string file = shared + "/silent-santa/settings.ini";
    initAllegroWithoutDisplay();

    game1->key("m");
    ASSERT_TRUE(waitForLogLine(first.folder(), "Log:  Sound off", 5));
    EXPECT_FALSE(readSettings(file).settings.sound);

    ASSERT_TRUE(game2->resizeWindow(1000, 600));
    ASSERT_EQ(waitForWindow(*game2, 1000, 600, 5).width, 1000);
    sleepSeconds(kSettleSeconds);  // the size is written once it has stood still
    Settings saved = readSettings(file).settings;
    EXPECT_EQ(saved.windowWidth, 1000);
    EXPECT_FALSE(saved.sound) << "the second game undid the first one's M";

    ASSERT_TRUE(game1->closeWindow());
    ASSERT_TRUE(game2->closeWindow());
    EXPECT_EQ(game1->wait(10).status, 0);
    EXPECT_EQ(game2->wait(10).status, 0);
    saved = readSettings(file).settings;
    EXPECT_FALSE(saved.sound) << "undone at shut-down";
    EXPECT_EQ(saved.windowWidth, 1000) << "undone at shut-down";
    if (!HasFailure()) {
        removeFolder(first.folder());
        removeFolder(second.folder());
        removeFolder(shared);
    }
}

}  // namespace
