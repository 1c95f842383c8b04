#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/FatalCodes.h"
#include "shell/Hud.h"
#include "support/GameRunner.h"
#include "support/PictureFile.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The lines of a normal run, in order, from start-up to the last clean-up line.
const std::vector<std::string> kNormalRun = {
    "Log:  Application started",
    "Log:  All objects created successfully",
    gameLoopStarted(),
    gameLoopFinished(),
    "Log:  System cleaned successfully",
    "Log:  Santa cleaned successfully",
    "Log:  Map deleted successfully",
    "Log:  Snowflake system cleaned successfully",
    "Log:  Shader system cleaned successfully",
    "Log:  PenguinSystem deleted succussfully",
};

std::vector<std::string> withoutInfoLinesOf(const std::vector<std::string>& log,
                                            const std::vector<std::string>& allowed)
{
    // The sound layer may add one line saying what is silent; it is not part of the order.
    std::vector<std::string> kept;
    for (const std::string& line : log) {
        bool known = false;
        for (const std::string& a : allowed) known = known || line == a;
        if (known) kept.push_back(line);
    }
    return kept;
}

TEST(GameRun, ClosingTheWindowShutsDownCleanly)
{
    GameStage stage("close");
    ASSERT_TRUE(stage.ready()) << stage.why();
    const auto game = stage.start();
    ASSERT_TRUE(game);
    sleepSeconds(0.5);
    ASSERT_TRUE(game->closeWindow());
    const ChildResult result = game->wait(10);
    EXPECT_FALSE(result.timedOut) << "the game did not end after its window was closed";
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> log = readLines(stage.folder() + "/GameLog.txt");
    EXPECT_EQ(withoutInfoLinesOf(log, kNormalRun), kNormalRun);
    EXPECT_EQ(log.back(), kNormalRun.back());
    if (!HasFailure()) removeFolder(stage.folder());
}

int pixelsOf(const PictureFile& p, int x0, int y0, int x1, int y1, int r, int g, int b)
{
    int hits = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.at(x, y);
            if (std::abs(c[0] - r) <= 2 && std::abs(c[1] - g) <= 2 && std::abs(c[2] - b) <= 2) ++hits;
        }
    return hits;
}

// A player's session with real keys: the title, the menu, a short walk, back to the title, Exit.
TEST(GameRun, APlayersSessionFromTitleToExit)
{
    GameStage stage("session");
    ASSERT_TRUE(stage.ready()) << stage.why();
    const auto game = stage.start({"ALSOFT_DRIVERS=null"});
    ASSERT_TRUE(game);
    sleepSeconds(4.5);  // the title fades in over 200 ticks

    const PictureFile title = takeShot(*game, "session_title");
    ASSERT_TRUE(title.loaded());
    // The menu's lines, Play, Options and Exit, one under another: the chosen one in yellow.
    const int lineTops[] = {375, 425, 475};
    const char* const lineNames[] = {"Play", "Options", "Exit"};
    auto expectChosen = [&](const PictureFile& picture, int chosen) {
        for (int i = 0; i < 3; ++i) {
            const int yellow = pixelsOf(picture, 540, lineTops[i], 740, lineTops[i] + 45, 255, 250, 100);
            if (i == chosen) EXPECT_GT(yellow, 40) << lineNames[i] << " is not highlighted";
            else EXPECT_EQ(yellow, 0) << lineNames[i] << " is highlighted too";
        }
    };
    expectChosen(title, 0);
    EXPECT_GT(title.meanLuminance(133, 175, 1147, 319), 20) << "no title picture";

    game->key("Down");
    game->key("Down");
    sleepSeconds(0.4);
    expectChosen(takeShot(*game, "session_menu_exit"), 2);

    game->key("Up");
    game->key("Up");
    sleepSeconds(0.2);
    game->key("space");
    sleepSeconds(4.0);  // the level fades in
    game->keyDown("Right");
    sleepSeconds(1.0);
    game->keyDown("Down");
    sleepSeconds(0.5);
    game->keyUp("Down");
    game->keyUp("Right");
    sleepSeconds(0.5);
    const PictureFile play = takeShot(*game, "session_play");
    EXPECT_GT(play.meanLuminance(0, 100, 1280, 720), 25) << "the level is not lit";
    EXPECT_GT(pixelsOf(play, HUD_LIVES_X, HUD_COUNTER_Y, HUD_FISH_ICON_X, HUD_COUNTER_Y + 36, 255, 255, 255), 20) << "no lives counter";
    EXPECT_GT(pixelsOf(play, HUD_FISH_X, HUD_COUNTER_Y, WINDOW_WIDTH, HUD_COUNTER_Y + 36, 255, 255, 255), 20) << "no fish counter";
    EXPECT_GT(pixelsOf(play, HUD_RADAR_LABEL_X, HUD_RADAR_LABEL_Y, HUD_RADAR_X - 5, HUD_RADAR_LABEL_Y + 30, 255, 255, 255), 20) << "no radar label";

    game->key("Escape");
    sleepSeconds(4.5);
    const PictureFile back = takeShot(*game, "session_back_to_title");
    EXPECT_GT(pixelsOf(back, 540, 375, 740, 420, 255, 250, 100), 40) << "not back on the title";
    game->key("Down");
    game->key("Down");
    sleepSeconds(0.3);
    game->key("space");
    const ChildResult result = game->wait(10);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> log = readLines(stage.folder() + "/GameLog.txt");
    EXPECT_EQ(withoutInfoLinesOf(log, kNormalRun), kNormalRun);
    if (!HasFailure()) removeFolder(stage.folder());
}

// Keys given in the settings file work in the real game, on the title, in the window's keys
// and in play, and the defaults they replaced do nothing; a fault in the file is one log line.
TEST(GameRun, KeysFromTheSettingsFileReplaceTheirDefaults)
{
    GameStage stage("keys");
    ASSERT_TRUE(stage.ready()) << stage.why();
    fs::create_directories(stage.folder() + "/config/silent-santa");
    ASSERT_TRUE(writeFile(stage.folder() + "/config/silent-santa/settings.ini",
                          "[keys]\nwalk_down = J\nmute = n\nback = Q\nfish = NOSUCHKEY\n"));
    const auto game = stage.start({"ALSOFT_DRIVERS=null"});
    ASSERT_TRUE(game);
    sleepSeconds(4.5);  // the title fades in over 200 ticks
    auto exitMarked = [&](const std::string& name) {
        return pixelsOf(takeShot(*game, name), 540, 425, 740, 470, 255, 250, 100) > 40;
    };

    game->key("s");  // walked down by default, not any more
    sleepSeconds(0.4);
    EXPECT_FALSE(exitMarked("keys_menu_s")) << "S still moves the menu";
    game->key("j");
    sleepSeconds(0.4);
    EXPECT_TRUE(exitMarked("keys_menu_j")) << "J does not move the menu down";

    game->key("m");
    EXPECT_FALSE(waitForLogLine(stage.folder(), "Log:  Sound off", 1.5)) << "M still switches the sound";
    game->key("n");
    EXPECT_TRUE(waitForLogLine(stage.folder(), "Log:  Sound off", 5)) << "N does not switch the sound";

    game->key("Up");
    sleepSeconds(0.3);
    game->key("space");
    sleepSeconds(4.0);  // the level fades in
    game->key("Escape");
    sleepSeconds(1.5);
    EXPECT_LT(pixelsOf(takeShot(*game, "keys_escape"), 540, 375, 740, 420, 255, 250, 100), 40)
        << "Escape still leaves the game";
    game->key("q");
    sleepSeconds(4.5);
    EXPECT_GT(pixelsOf(takeShot(*game, "keys_q"), 540, 375, 740, 420, 255, 250, 100), 40)
        << "Q does not go back to the title";

    ASSERT_TRUE(game->closeWindow());
    const ChildResult result = game->wait(10);
    EXPECT_TRUE(result.exited);
    const std::vector<std::string> log = readLines(stage.folder() + "/GameLog.txt");
    const auto faults = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Keys: fish") != std::string::npos && line.find("NOSUCHKEY") != std::string::npos;
    });
    EXPECT_EQ(faults, 1) << "the unknown key name is not said once in the log";
    if (!HasFailure()) removeFolder(stage.folder());
}

// Ctrl+C in the terminal, SIGTERM from a desktop logging out, or SIGHUP from the terminal
// closed under it, ends the game as its close button does, on the start screen and in play
// alike: every clean-up line, status 0, at once.
TEST(GameRun, AStopSignalShutsDownCleanly)
{
    struct Case {
        int signal;
        bool inPlay;
    } cases[] = {{SIGINT, false}, {SIGTERM, true}, {SIGHUP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.inPlay ? " in play" : " on the title"));
        GameStage stage("signal");
        ASSERT_TRUE(stage.ready()) << stage.why();
        const auto game = stage.start();
        ASSERT_TRUE(game);
        sleepSeconds(0.5);
        if (c.inPlay) {
            game->key("space");  // Play: the music runs while the level fades in
            sleepSeconds(1.5);
        }
        ASSERT_TRUE(game->running());
        game->signal(c.signal);
        const ChildResult result = game->wait(10);
        EXPECT_TRUE(result.exited) << "the game did not end on the signal";
        EXPECT_EQ(result.signal, 0) << "the signal killed the game instead of ending it";
        EXPECT_EQ(result.status, 0);
        const std::vector<std::string> log = readLines(stage.folder() + "/GameLog.txt");
        EXPECT_EQ(withoutInfoLinesOf(log, kNormalRun), kNormalRun);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), kNormalRun.back());
        if (!HasFailure()) removeFolder(stage.folder());
    }
}

// Started from a terminal without a display, the game says why it ends on standard error as
// well as in its log, even from a folder it cannot write to.
TEST(GameRun, AFatalLineReachesStandardErrorToo)
{
    const std::string fatal = "FATAL:  Failed to create display...";
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable folder" : "read-only folder");
        const std::string folder = makeRunFolder("nodisplay");
        ASSERT_FALSE(folder.empty());
        const std::string errors = folder + ".stderr";
        if (!writable) chmod(folder.c_str(), 0555);
        GameProcess game(folder, {"DISPLAY="}, "", "./silent-santa", errors);
        const ChildResult result = game.wait(20);
        chmod(folder.c_str(), 0755);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, FATAL_DISPLAY);
        const std::vector<std::string> stderrLines = readLines(errors);
        EXPECT_TRUE(std::find(stderrLines.begin(), stderrLines.end(), fatal) != stderrLines.end())
            << "nothing about the display on standard error";
        const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
        if (writable || geteuid() == 0) {
            // The log is as it always was: one line, the same words.
            EXPECT_EQ(log, std::vector<std::string>{fatal});
        } else {
            EXPECT_TRUE(log.empty());
        }
        if (!HasFailure()) {
            removeFolder(folder);
            removeFolder(errors);
        }
    }
}

// Missing and damaged files: tests/release/FaultTableTest.cpp.

}  // namespace
