// The real game interrupted from outside: stop signals, the display going away, and no sound
// device to play on. (Stopped and resumed, it is held up: tests/shell/LateTicksTest.cpp.)
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/FatalCodes.h"
#include "support/GameRunner.h"

using namespace testsupport;

namespace {

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// How soon a second stop signal must have ended the game.
constexpr double kAtOnceSeconds = 3.0;

// Ctrl+C, then a desktop's SIGTERM while the shut-down runs (or the other way round, or a
// closed terminal's SIGHUP with either): the second of any kind ends the game at once, as a
// second of the same kind always did.
TEST(GameRun, ASecondStopSignalOfEitherKindEndsTheGameAtOnce)
{
    struct Case {
        int first, second;
        bool inPlay;
    } cases[] = {{SIGINT, SIGTERM, false}, {SIGTERM, SIGINT, true}, {SIGHUP, SIGTERM, true},
                 {SIGINT, SIGHUP, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "signals " << c.first << " then " << c.second
                                        << (c.inPlay ? " in play" : " on the title"));
        GameStage stage("twosignals");
        ASSERT_TRUE(stage.ready()) << stage.why();
        const auto game = stage.start();
        ASSERT_TRUE(game);
        sleepSeconds(0.5);
        if (c.inPlay) {
            game->key("space");
            sleepSeconds(1.5);
        }
        ASSERT_TRUE(game->running());
        const double sent = nowSeconds();
        game->signal(c.first);
        game->signal(c.second);
        const ChildResult result = game->wait(10);
        // A swallowed second signal shows in the status and the log below; the time only says
        // the end did not wait for the shut-down, with room for a shared machine's load.
        EXPECT_LT(nowSeconds() - sent, kAtOnceSeconds) << "the game did not end at once";
        EXPECT_FALSE(result.exited) << "the game shut down normally, status " << result.status
                                    << ": the second signal was swallowed";
        // Both arrive before either is handled; which the game handles first is the system's
        // choice, and the other ends it.
        EXPECT_TRUE(result.signal == c.first || result.signal == c.second) << result.signal;
        EXPECT_FALSE(contains(readLines(stage.folder() + "/GameLog.txt"), gameLoopFinished()))
            << "the shut-down ran";
        if (!HasFailure()) removeFolder(stage.folder());
    }
}

// The X server ends under the game (a logout, a remote session that drops), on the title and
// in play: one FATAL line in the log and on standard error, the code of its own, the end within
// a second, and no process left behind.
TEST(GameRun, TheDisplayGoingAwayEndsTheGameWithItsOwnFatalLine)
{
    const std::string fatal = "FATAL:  Lost the connection to the display";
    for (const bool inPlay : {false, true}) {
        SCOPED_TRACE(inPlay ? "in play" : "on the title");
        GameStage stage("displaylost");
        ASSERT_TRUE(stage.ready()) << stage.why();
        const std::string errors = stage.folder() + ".stderr";
        const auto game = stage.start({}, {}, errors);
        ASSERT_TRUE(game);
        sleepSeconds(1.0);
        if (inPlay) {
            game->key("space");
            sleepSeconds(1.5);
        }
        ASSERT_TRUE(game->running());
        stage.screen().end();
        const double gone = nowSeconds();
        const ChildResult result = game->wait(10);
        EXPECT_FALSE(result.timedOut) << "the game hung when its display went away";
        EXPECT_LT(nowSeconds() - gone, 1.0) << "the game did not end at once";
        EXPECT_EQ(result.signal, 0) << "the game crashed";
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, FATAL_DISPLAY_LOST % 256);
        const std::vector<std::string> log = readLines(stage.folder() + "/GameLog.txt");
        EXPECT_EQ(std::count(log.begin(), log.end(), fatal), 1);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), fatal);
        EXPECT_FALSE(contains(log, gameLoopFinished()));
        const std::vector<std::string> stderrLines = readLines(errors);
        EXPECT_EQ(std::count(stderrLines.begin(), stderrLines.end(), fatal), 1)
            << "standard error: " << readFile(errors);
        if (!HasFailure()) {
            removeFolder(stage.folder());
            removeFolder(errors);
        }
    }
}

// Without a sound device (ALSA, the only output OpenAL is given, finds no card) the terminal
// says so once, as the log does, and the sound libraries say nothing of their own.
TEST(GameRun, WithoutASoundDeviceTheTerminalSaysSoOnce)
{
    const std::string silent = "Log:  Sound disabled (no sound device): music and effects are silent";
    GameStage stage("nosound");
    ASSERT_TRUE(stage.ready()) << stage.why();
    const std::string errors = stage.folder() + ".stderr";
    const auto game = stage.start(
        {"ALSOFT_DRIVERS=alsa", "ALSA_CARD=NoSuchCard", "PULSE_SERVER=unix:/nonexistent"}, {}, errors);
    ASSERT_TRUE(game);
    sleepSeconds(0.5);
    ASSERT_TRUE(game->closeWindow());
    const ChildResult result = game->wait(10);
    EXPECT_EQ(result.status, 0);

    const std::vector<std::string> log = readLines(stage.folder() + "/GameLog.txt");
    EXPECT_EQ(std::count(log.begin(), log.end(), silent), 1) << "the log no longer says it";
    std::vector<std::string> aboutSound;
    for (const std::string& line : readLines(errors)) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        for (const char* word : {"sound", "audio", "alsa", "al lib", "pcm", "openal"})
            if (lower.find(word) != std::string::npos) {
                aboutSound.push_back(line);
                break;
            }
    }
    EXPECT_EQ(aboutSound, std::vector<std::string>{silent})
        << "standard error:\n" << readFile(errors);
    if (!HasFailure()) {
        removeFolder(stage.folder());
        removeFolder(errors);
    }
}

}  // namespace
