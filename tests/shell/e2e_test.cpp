#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameRunner.h"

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
    ASSERT_TRUE(waitForLogLine(folder, "Log:  Starting main game loop...", 20));
    sleepSeconds(0.5);
    ASSERT_TRUE(game.closeWindow());
    const RunResult result = game.wait(10);
    EXPECT_TRUE(result.exited) << "the game did not end after its window was closed";
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
    EXPECT_EQ(withoutInfoLinesOf(log, kNormalRun), kNormalRun);
    EXPECT_EQ(log.back(), kNormalRun.back());
    if (!HasFailure()) removeFolder(folder);
}

// Missing and damaged files: tests/release/fault_table_test.cpp.

}  // namespace
