#pragma once

#include <string>

// The program's options. The game is played without any: these are for one run only and
// change nothing that is remembered.
struct CommandLine {
    enum Action { PLAY, HELP, VERSION, USAGE };
    Action action = PLAY;
    // --fullscreen (1) or --windowed (0) for this run; -1 when neither was given.
    int fullscreen = -1;
    // The first argument not understood, for the usage message.
    std::string unknown;
};

// The exit status of a command line the game does not understand, as shells and other
// programs use it. Not a fatal code: nothing failed, and no log is written.
constexpr int USAGE_EXIT_STATUS = 2;
// --help or --version whose text could not be written (standard output full or closed).
constexpr int OUTPUT_FAILED_EXIT_STATUS = 1;

CommandLine parseCommandLine(int argc, const char* const* argv);

// The short line written to standard error on a command line not understood.
std::string usageText(const CommandLine& line);
// What --help and --version print on standard output.
std::string helpText();
std::string versionText();

// main's handling of the options: prints what --help, --version or a wrong option asks for
// and returns the exit status then; -1 when the game is to be played.
int answerCommandLine(const CommandLine& line);
