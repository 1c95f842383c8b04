// The program's options: what each one asks for, and what the real program prints and returns
// for it before any window exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/Actions.h"
#include "shell/CommandLine.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

using namespace testsupport;

namespace {

struct LineCase {
    std::vector<const char*> args;
    CommandLine::Action action;
    int fullscreen;
    const char* unknown;
};

TEST(CommandLine, EachOptionAndEachMistake)
{
    const LineCase cases[] = {
        {{}, CommandLine::PLAY, -1, ""},
        {{"--fullscreen"}, CommandLine::PLAY, 1, ""},
        {{"--windowed"}, CommandLine::PLAY, 0, ""},
        {{"--fullscreen", "--windowed"}, CommandLine::PLAY, 0, ""},  // the last one counts
        {{"--help"}, CommandLine::HELP, -1, ""},
        {{"-h"}, CommandLine::HELP, -1, ""},
        {{"--version"}, CommandLine::VERSION, -1, ""},
        {{"--version", "--help"}, CommandLine::VERSION, -1, ""},
        {{"--full"}, CommandLine::USAGE, -1, "--full"},
        {{"--fullscreen", "extra"}, CommandLine::USAGE, 1, "extra"},
        {{"--help", "--bogus"}, CommandLine::USAGE, -1, "--bogus"},  // a mistake wins
        {{"-"}, CommandLine::USAGE, -1, "-"},
        {{""}, CommandLine::USAGE, -1, ""},
        {{"--FULLSCREEN"}, CommandLine::USAGE, -1, "--FULLSCREEN"},
    };
    for (const LineCase& c : cases) {
        std::vector<const char*> argv = {"silent-santa"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const char* a : c.args) shown += std::string(" '") + a + "'";
        const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.fullscreen, c.fullscreen) << shown;
        EXPECT_EQ(line.unknown, c.unknown) << shown;
    }
}

// The real program, run with args in an empty folder (it must not need its files for these),
// its settings kept there too, with the settings file given when not empty.
ShellResult run(const std::string& args, Captured captured, const std::string& settings = "")
{
    const std::string folder = makeTempFolder("options");
    if (!settings.empty()) {
        std::filesystem::create_directories(folder + "/config/silent-santa");
        writeFile(folder + "/config/silent-santa/settings.ini", settings);
    }
    const ShellResult result = runShell("cd " + folder + " && { DISPLAY= XDG_CONFIG_HOME=" + folder +
                                            "/config " + runFolder() + "/silent-santa " + args + "; }",
                                        captured);
    const bool wroteLog = !readFile(folder + "/GameLog.txt").empty();
    removeFolder(folder);
    EXPECT_FALSE(wroteLog) << args << ": no game was started, no log is written";
    return result;
}

TEST(CommandLine, TheProgramAnswersWithoutAWindow)
{
    const ShellResult help = run("--help 2>/dev/null", Captured::Everything);
    EXPECT_EQ(help.status, 0);
    for (const char* needed : {"--fullscreen", "--windowed", "--help", "--version",
                               "settings.ini", "XDG_CONFIG_HOME", "SILENT_SANTA_RENDERER"})
        EXPECT_NE(help.output.find(needed), std::string::npos) << "--help does not name " << needed;
    // Every action's line: its label, then its name in the settings file and its keys.
    for (const ActionInfo& info : actionTable()) {
        const size_t label = help.output.find(info.label);
        ASSERT_NE(label, std::string::npos) << "--help does not name " << info.label;
        const std::string line = help.output.substr(label, help.output.find('\n', label) - label);
        EXPECT_NE(line.find(info.name), std::string::npos) << line;
        EXPECT_NE(line.find(keysText(info.defaults)), std::string::npos) << line;
    }
    // Besides the actions, the keys every menu takes and a pad's buttons.
    for (const char* needed : {"ENTER, PAD ENTER, SPACE, ESCAPE", "A: ", "Back: ", "Start: "})
        EXPECT_NE(help.output.find(needed), std::string::npos) << "--help does not name " << needed;

    // The keys the player has, from the settings file; a fault there keeps the default.
    const ShellResult rebound = run("--help 2>/dev/null", Captured::Everything,
                                    "[keys]\nwalk_left = J, LEFT\nfish = NOSUCHKEY\n");
    EXPECT_EQ(rebound.status, 0);
    auto lineOf = [&rebound](const char* label) {
        const size_t at = rebound.output.find(label);
        return at == std::string::npos ? "" : rebound.output.substr(at, rebound.output.find('\n', at) - at);
    };
    EXPECT_NE(lineOf("Walk left").find("walk_left   J, LEFT"), std::string::npos) << lineOf("Walk left");
    EXPECT_NE(lineOf("Hold out a fish").find("fish        SPACE"), std::string::npos) << lineOf("Hold out a fish");

    const ShellResult version = run("--version 2>/dev/null", Captured::Everything);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("silent-santa ") + SANTA_VERSION + "\n");

    // An answer that cannot be written is no success, and says so where it still can.
    for (const char* lost : {"--help", "--version"}) {
        const ShellResult full = run(std::string(lost) + " >/dev/full", Captured::ErrorsOnly);
        EXPECT_EQ(full.status, OUTPUT_FAILED_EXIT_STATUS) << lost;
        EXPECT_NE(full.output.find("cannot write"), std::string::npos) << lost << ": " << full.output;
    }

    const ShellResult empty = run("''", Captured::ErrorsOnly);
    EXPECT_EQ(empty.status, USAGE_EXIT_STATUS);
    EXPECT_NE(empty.output.find("empty argument"), std::string::npos) << empty.output;

    for (const char* wrong : {"--bogus", "play", "--fullscreen --nope", "--help=1"}) {
        const ShellResult usage = run(wrong, Captured::ErrorsOnly);
        EXPECT_EQ(usage.status, USAGE_EXIT_STATUS) << wrong;
        EXPECT_NE(usage.output.find("usage: silent-santa"), std::string::npos) << wrong;
        EXPECT_LE(std::count(usage.output.begin(), usage.output.end(), '\n'), 2) << "short: " << usage.output;
        const ShellResult quiet = run(std::string(wrong) + " 2>/dev/null", Captured::Everything);
        EXPECT_EQ(quiet.output, "") << wrong << ": nothing on standard output";
    }
}

}  // namespace
