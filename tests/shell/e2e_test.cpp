/*
 * Runs the built game as a child process in a prepared run folder, then checks its exit status and
 * the GameLog.txt it leaves there. One test closes the window once the main loop has logged its
 * start, and expects status 0 and the normal log sequence ending on the last clean-up line. A
 * parameterized suite deletes one required file before launch and expects a quick end with a FATAL
 * line and that file's status. A run folder is removed only when its test passed, so a failing run
 * keeps its log for inspection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameRunner.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The lines of a normal run, in order, from start-up to the last clean-up line.
const std::vector<std::string> kNormalRun = {
    "Log:  Application started",
    "Log:  All objects created successfully",
    "Log:  Starting main game loop...",
    "Log:  ...main game loop finished",
    "Log:  System cleaned successfully",
    "Log:  Santa cleaned successfully",
    "Log:  Map deleted successfully",
    "Log:  Snowflake system cleaned successfully",
    "Log:  Shader system cleaned successfully",
    "Log:  PenguinSystem deleted succussfully",
};

// Keeps only the lines that exactly match an allowed line, in log order. A missing, repeated or
// reordered expected line therefore makes the comparison with kNormalRun fail, while other lines
// are ignored.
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
    const std::string folder = makeRunFolder("close");
    ASSERT_FALSE(folder.empty());
    GameProcess game(folder);
    // The window is closed only after the main loop has announced itself, plus a short pause, so
    // the shutdown path is what gets exercised.
    ASSERT_TRUE(waitForLogLine(folder, "Log:  Starting main game loop...", 20));
    sleepSeconds(0.5);
    ASSERT_TRUE(game.closeWindow());
    const RunResult result = game.wait(10);
    EXPECT_TRUE(result.exited) << "the game did not end after its window was closed";
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
    EXPECT_EQ(withoutInfoLinesOf(log, kNormalRun), kNormalRun);
    // The filter hides unknown lines, so a stray line written after the last clean-up line would
    // pass the check above; this check catches it.
    EXPECT_EQ(log.back(), kNormalRun.back());
    // On failure the folder stays on disk with its log.
    if (!HasFailure()) removeFolder(folder);
}

// A file whose absence is fatal: the run ends at once with its line and code.
struct MissingFile {
    const char* file;
    const char* lastLine;
    int code;
};

// Lets gtest print a parameter as its file path instead of raw bytes.
void PrintTo(const MissingFile& c, std::ostream* os) { *os << c.file; }

class MissingFileRun : public ::testing::TestWithParam<MissingFile> {};

TEST_P(MissingFileRun, EndsWithItsFatalLineAndCode)
{
    const MissingFile c = GetParam();
    const std::string folder = makeRunFolder("missing");
    ASSERT_FALSE(folder.empty());
    // fs::remove returns false when nothing was removed, so the test stops if the file was not in
    // the run folder to begin with.
    ASSERT_TRUE(fs::remove(folder + "/" + c.file)) << c.file;
    GameProcess game(folder);
    const RunResult result = game.wait(10);
    ASSERT_TRUE(result.exited) << "hung instead of ending";
    // The wait allows 10, but a fatal start-up must end in under 8.
    EXPECT_LT(result.seconds, 8.0);
    // A shell sees only the low 8 bits of the exit code: 921 % 256 = 153 and 1011 % 256 = 243.
    EXPECT_EQ(result.status, c.code % 256);
    const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), std::string("FATAL:  ") + c.lastLine);
    if (!HasFailure()) removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingFileRun,
    ::testing::Values(MissingFile{"gfx/manaspc.ttf", "Unable to load ttf font: gfx/manaspc.ttf", 921},
                      MissingFile{"gfx/title.png", "Error loading gfx/title.png", 1011}),
    [](const ::testing::TestParamInfo<MissingFile>& info) {
        // Test names may hold only letters, digits and underscores, so "gfx/manaspc.ttf" becomes
        // "gfx_manaspc_ttf".
        std::string name = info.param.file;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
