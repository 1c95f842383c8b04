#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Each test writes its log in a folder of its own, as a fresh run of the game would.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::make_unique<TempWorkFolder>("log");
        logStarted = false;
    }
    void TearDown() override { folder_.reset(); }
    std::vector<std::string> log() const { return readLines(folder_->path() + "/GameLog.txt"); }

    // Runs fn in a child process and returns its exit status (-1 if it did not exit).
    template <class Fn>
    int exitStatusOf(Fn fn)
    {
        const ChildResult child = runInChild(fn, 60);
        return child.exited ? child.status : -1;
    }

    std::unique_ptr<TempWorkFolder> folder_;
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
        fs::permissions(folder_->path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    const int status = exitStatusOf([] {
        writeLog("lost", 0);
        writeLog("Failed to create display...", 92);
    });
    fs::permissions(folder_->path(), fs::perms::owner_all);
    EXPECT_EQ(status, 92);
}

// A log that cannot be written costs the player nothing but the log: the game goes on at
// once, and standard error says why, once.
TEST_F(LogTest, ALogThatCannotBeWrittenIsSaidOnceOnStandardErrorAndPlayGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        // Opened for writing with no reader, a named pipe would hold the game here forever.
        {"named pipe", [] { ASSERT_EQ(mkfifo("GameLog.txt", 0644), 0); }, "not a regular file"},
        {"folder", [] { fs::create_directory("GameLog.txt"); }, "Is a directory"},
    };
    const std::string errors = fs::absolute("../log-stderr-" + std::to_string(getpid())).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("GameLog.txt");
        c.make();
        const ChildResult child = runInChild(
            [&] {
                const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(fd, 2);
                writeLog("Application started", 0);
                writeLog("second", 0);
                writeLog("Failed to create timer...", 93);
            },
            10);
        EXPECT_FALSE(child.timedOut) << "the log held the game";
        EXPECT_TRUE(child.exited);
        EXPECT_EQ(child.status, 93);
        const std::vector<std::string> lines = readLines(errors);
        const std::string said =
            std::string("Log:  GameLog.txt cannot be written (") + c.reason + "): the game plays on without it";
        EXPECT_EQ(lines, (std::vector<std::string>{said, "FATAL:  Failed to create timer..."}));
        fs::remove(errors);
    }
}

}  // namespace
