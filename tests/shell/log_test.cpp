#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/Log.h"
#include "support/GameRunner.h"

namespace fs = std::filesystem;
using testsupport::readLines;

namespace {

// Each test writes its log in a folder of its own, as a fresh run of the game would.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        // Parameterised tests have a '/' in their names: one folder level only.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '-';
        folder_ = fs::temp_directory_path() / ("santa-log-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::current_path(folder_);
        logStarted = false;
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    std::vector<std::string> log() const { return readLines((folder_ / "GameLog.txt").string()); }

    // Runs fn in a child process and returns its exit status (-1 if it did not exit).
    template <class Fn>
    int exitStatusOf(Fn fn)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            fn();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path previous_;
    fs::path folder_;
};

TEST_F(LogTest, FirstLineOfARunReplacesTheOldLog)
{
    std::ofstream("GameLog.txt") << "Log:  old run 1\nLog:  old run 2\n";
    writeLog("Application started", 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"Log:  Application started"}));
}

TEST_F(LogTest, LaterLinesAppendWithTheirPrefixes)
{
    writeLog("one", 0);
    writeLog("two", 0);
    writeLog("odd negative code", -5);  // error prefix, but the call returns
    writeLog("three", 0);
    EXPECT_EQ(log(), (std::vector<std::string>{"Log:  one", "Log:  two",
                                               "FATAL:  odd negative code", "Log:  three"}));
}

TEST_F(LogTest, EveryLineIsOnDiskBeforeTheCallReturns)
{
    writeLog("first", 0);
    EXPECT_EQ(log().size(), 1u);
    writeLog("second", 0);
    EXPECT_EQ(log().back(), "Log:  second");
}

// A positive code ends the process with that code; Linux keeps the code modulo 256.
struct FatalCase {
    int code;
    int status;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << "code " << c.code; }

class LogFatalTest : public LogTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(LogFatalTest, EndsTheProcessWithItsCodeAfterWritingTheLine)
{
    const FatalCase c = GetParam();
    const int status = exitStatusOf([&] {
        writeLog("Application started", 0);
        writeLog("Failed to create timer...", c.code);
        writeLog("never written", 0);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(log(), (std::vector<std::string>{"Log:  Application started",
                                               "FATAL:  Failed to create timer..."}));
}

INSTANTIATE_TEST_SUITE_P(Codes, LogFatalTest,
                         ::testing::Values(FatalCase{93, 93}, FatalCase{921, 153},
                                           FatalCase{1011, 243}, FatalCase{256, 0}),
                         [](const ::testing::TestParamInfo<FatalCase>& info) {
                             return "code" + std::to_string(info.param.code);
                         });

TEST_F(LogTest, UnwritableFolderLosesTheLineButStillEndsWithTheCode)
{
    if (geteuid() == 0) {
        // root writes anywhere; use a path that cannot be a file instead
        fs::create_directory("GameLog.txt");
    } else {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const int status = exitStatusOf([] {
        writeLog("lost", 0);
        writeLog("Failed to create display...", 92);
    });
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(status, 92);
}

}  // namespace
