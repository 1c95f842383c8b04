// The real game interrupted from outside: stop signals, the display going away, the process
// stopped and resumed, and no sound device to play on.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/FatalCodes.h"
#include "support/GameRunner.h"
#include "support/PictureFile.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const std::string kLoopStarted = "Log:  Starting main game loop...";
const std::string kLoopFinished = "Log:  ...main game loop finished";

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
        const std::string folder = makeRunFolder("twosignals");
        ASSERT_FALSE(folder.empty());
        PrivateDisplay screen;
        ASSERT_TRUE(screen.ready());
        GameProcess game(folder, {}, screen.name());
        ASSERT_TRUE(waitForLogLine(folder, kLoopStarted, 20));
        sleepSeconds(0.5);
        if (c.inPlay) {
            game.key("space");
            sleepSeconds(1.5);
        }
        ASSERT_TRUE(game.running());
        const double sent = nowSeconds();
        game.signal(c.first);
        game.signal(c.second);
        const ChildResult result = game.wait(10);
        // A swallowed second signal shows in the status and the log below; the time only says
        // the end did not wait for the shut-down, with room for a shared machine's load.
        EXPECT_LT(nowSeconds() - sent, kAtOnceSeconds) << "the game did not end at once";
        EXPECT_FALSE(result.exited) << "the game shut down normally, status " << result.status
                                    << ": the second signal was swallowed";
        // Both arrive before either is handled; which the game handles first is the system's
        // choice, and the other ends it.
        EXPECT_TRUE(result.signal == c.first || result.signal == c.second) << result.signal;
        EXPECT_FALSE(contains(readLines(folder + "/GameLog.txt"), kLoopFinished))
            << "the shut-down ran";
        if (!HasFailure()) removeFolder(folder);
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
        const std::string folder = makeRunFolder("displaylost");
        ASSERT_FALSE(folder.empty());
        const std::string errors = folder + ".stderr";
        PrivateDisplay screen;
        ASSERT_TRUE(screen.ready());
        GameProcess game(folder, {}, screen.name(), "./silent-santa", errors);
        ASSERT_TRUE(waitForLogLine(folder, kLoopStarted, 20));
        sleepSeconds(1.0);
        if (inPlay) {
            game.key("space");
            sleepSeconds(1.5);
        }
        ASSERT_TRUE(game.running());
        screen.end();
        const double gone = nowSeconds();
        const ChildResult result = game.wait(10);
        EXPECT_FALSE(result.timedOut) << "the game hung when its display went away";
        EXPECT_LT(nowSeconds() - gone, 1.0) << "the game did not end at once";
        EXPECT_EQ(result.signal, 0) << "the game crashed";
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, FATAL_DISPLAY_LOST % 256);
        const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
        EXPECT_EQ(std::count(log.begin(), log.end(), fatal), 1);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), fatal);
        EXPECT_FALSE(contains(log, kLoopFinished));
        const std::vector<std::string> stderrLines = readLines(errors);
        EXPECT_EQ(std::count(stderrLines.begin(), stderrLines.end(), fatal), 1)
            << "standard error: " << readFile(errors);
        if (!HasFailure()) {
            removeFolder(folder);
            removeFolder(errors);
        }
    }
}

double meanLuminance(const PictureFile& p, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += p.luminance(x, y);
    return sum / ((x1 - x0) * (y1 - y0));
}

// What the screen shows in area, as mean luminance; -1 if no screenshot could be taken.
struct Area {
    int x0, y0, x1, y1;
};
double screenLuminance(GameProcess& game, const std::string& name, const Area& area)
{
    const std::string folder = std::string(SANTA_BINARY_DIR) + "/shots";
    fs::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    if (!game.screenshot(path)) return -1;
    const PictureFile picture = loadPictureFile(path);
    if (!picture.loaded()) return -1;
    return meanLuminance(picture, area.x0, area.y0, area.x1, area.y1);
}

// Stopped (Ctrl+Z) while the title or the level fades in, and resumed (fg) seconds later, the
// game goes on where it stopped: the fade is still under way just after, and ends later. Run,
// the missed ticks would finish the fade in the moment after the resumption.
TEST(GameRun, AStoppedAndResumedGameDoesNotFastForward)
{
    struct Case {
        bool inPlay;
        Area area;  // the title picture; the level below the HUD
    } cases[] = {{false, {133, 175, 1147, 319}}, {true, {0, 100, 1280, 720}}};
    const double kStopped = 4.0;  // more than the 200 ticks of a fade
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inPlay ? "in play" : "on the title");
        const std::string folder = makeRunFolder("stopped");
        ASSERT_FALSE(folder.empty());
        PrivateDisplay screen;
        ASSERT_TRUE(screen.ready());
        GameProcess game(folder, {}, screen.name());
        ASSERT_TRUE(waitForLogLine(folder, kLoopStarted, 20));
        if (c.inPlay) {
            sleepSeconds(4.0);  // the title's fade, then Play: the level fades in
            game.key("space");
        }
        sleepSeconds(0.3);
        // A slow first frame may have cost a few ticks already; this stall's line comes after.
        const size_t linesBefore = readLines(folder + "/GameLog.txt").size();
        game.signal(SIGSTOP);
        sleepSeconds(kStopped);
        game.signal(SIGCONT);
        sleepSeconds(0.4);
        const std::string name = c.inPlay ? "resumed_play" : "resumed_title";
        const double justAfter = screenLuminance(game, name, c.area);
        sleepSeconds(4.0);
        const double later = screenLuminance(game, name + "_later", c.area);
        ASSERT_GE(justAfter, 0);
        ASSERT_GT(later, 10) << "the fade never ended";
        EXPECT_LT(justAfter, 0.6 * later)
            << "the fade had ended just after the game was resumed: it ran the stopped time";
        ASSERT_TRUE(game.closeWindow());
        const ChildResult result = game.wait(10);
        EXPECT_EQ(result.status, 0);
        // One line for the one stall, with most of its ticks. (On a busy machine a frame
        // slower than the bound is a stall of its own, of a few ticks.)
        const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
        const int missed = static_cast<int>(kStopped * 60);
        const std::string held = "held up: ";
        std::vector<int> longStalls;
        for (size_t i = linesBefore; i < log.size(); ++i) {
            const size_t at = log[i].find(held);
            if (at == std::string::npos) continue;
            const int dropped = std::atoi(log[i].c_str() + at + held.size());
            if (dropped > missed / 2) longStalls.push_back(dropped);
        }
        ASSERT_EQ(longStalls.size(), 1u) << testing::PrintToString(log);
        EXPECT_LT(longStalls[0], missed * 3 / 2);
        if (!HasFailure()) removeFolder(folder);
    }
}

// Without a sound device (ALSA, the only output OpenAL is given, finds no card) the terminal
// says so once, as the log does, and the sound libraries say nothing of their own.
TEST(GameRun, WithoutASoundDeviceTheTerminalSaysSoOnce)
{
    const std::string silent = "Log:  Sound disabled (no sound device): music and effects are silent";
    const std::string folder = makeRunFolder("nosound");
    ASSERT_FALSE(folder.empty());
    const std::string errors = folder + ".stderr";
    PrivateDisplay screen;
    ASSERT_TRUE(screen.ready());
    GameProcess game(folder,
                     {"ALSOFT_DRIVERS=alsa", "ALSA_CARD=NoSuchCard", "PULSE_SERVER=unix:/nonexistent"},
                     screen.name(), "./silent-santa", errors);
    ASSERT_TRUE(waitForLogLine(folder, kLoopStarted, 20));
    sleepSeconds(0.5);
    ASSERT_TRUE(game.closeWindow());
    const ChildResult result = game.wait(10);
    EXPECT_EQ(result.status, 0);

    const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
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
        removeFolder(folder);
        removeFolder(errors);
    }
}

}  // namespace
