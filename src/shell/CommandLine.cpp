/*
 * Reads the program's options into a CommandLine and answers the ones that end the run before the
 * game starts. parseCommandLine walks the arguments once. answerCommandLine then prints help, the
 * version or a usage complaint and returns an exit status, or -1 to play. The help text lists each
 * action's keys as they stand after the player's settings file is read.
 */
#include "shell/CommandLine.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <allegro5/allegro.h>

#include "input/Actions.h"
#include "input/Gamepad.h"
#include "shell/Settings.h"
#include "shell/System.h"

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    // argv[0] is the program itself and is skipped.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The later of --fullscreen and --windowed wins: "--fullscreen --windowed" gives 0.
        if (std::strcmp(arg, "--fullscreen") == 0) {
            line.fullscreen = 1;
        } else if (std::strcmp(arg, "--windowed") == 0) {
            line.fullscreen = 0;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Only PLAY is replaced, so the first of --help and --version wins: "--version --help"
            // gives VERSION.
            if (line.action == CommandLine::PLAY) line.action = CommandLine::HELP;
        } else if (std::strcmp(arg, "--version") == 0) {
            if (line.action == CommandLine::PLAY) line.action = CommandLine::VERSION;
        } else {
            // One wrong word spoils the line: the player meant something the game cannot do.
            line.action = CommandLine::USAGE;
            line.unknown = arg;
            // Stopping here keeps the first unknown word; "--help --bogus" still ends as USAGE,
            // and later arguments are never read.
            break;
        }
    }
    return line;
}

std::string usageText(const CommandLine& line)
{
    std::string text;
    // The complaint line comes only for USAGE, and an argument that is an empty word gets its own
    // message.
    if (line.action == CommandLine::USAGE)
        text = line.unknown.empty() ? "silent-santa: an empty argument ('') is not an option\n"
                                    : "silent-santa: unknown option '" + line.unknown + "'\n";
    return text +
           "usage: silent-santa [--fullscreen | --windowed] [--help] [--version]\n";
}

namespace {

// One line per action: its label, its name in the settings file, the keys it has now.
std::string keysHelp()
{
    // Columns as wide as their longest entry, and two spaces apart.
    size_t labelWidth = 0, nameWidth = 0;
    // The +2 is the gap; a longest label of 10 characters pads every label to 12.
    for (const ActionInfo& info : actionTable()) {
        labelWidth = std::max(labelWidth, std::strlen(info.label) + 2);
        nameWidth = std::max(nameWidth, std::strlen(info.name) + 2);
    }
    std::string text;
    for (const ActionInfo& info : actionTable()) {
        std::string label = info.label, name = info.name;
        // Each width is at least the length plus 2, so resize only pads with spaces and never
        // cuts.
        label.resize(labelWidth, ' ');
        name.resize(nameWidth, ' ');
        text += "  " + label + name + keysText(info.action) + "\n";
    }
    text += "  Menus also take " + menuKeysText() + ".\n";
    text += "  A gamepad: " + padControlsText() + ".\n";
    return text;
}

// The keys the player has, for --help: those of the settings file, read without a window.
void readPlayersKeys()
{
    // Allegro is started only if it is not already running; if that fails, the bindings in effect
    // are shown unchanged.
    if (!al_is_system_installed() && !al_init()) return;
    const SettingsPlace place = settingsPlace(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    // An empty path means there is no file to read; the bindings stay as they are.
    if (place.path.empty()) return;
    setBindings(readBindings(readSettings(place.path).settings.keys).bindings);
}

}  // namespace

std::string helpText()
{
    return std::string(
               "usage: silent-santa [--fullscreen | --windowed] [--help] [--version]\n"
               "Silent Santa, a Christmas stealth game in a window of its own.\n"
               "\n"
               "  --fullscreen   fill the screen, for this run only\n"
               "  --windowed     play in a window, for this run only\n"
               "  --help         show this text and end\n"
               "  --version      show the version and end\n"
               "\n"
               "Keys:\n") +
           keysHelp() +
           "\n"
           "Fullscreen or not, the window's size, the sound and the keys are remembered in\n"
           "$XDG_CONFIG_HOME/silent-santa/settings.ini (~/.config/silent-santa/ by default);\n"
           "its [keys] section takes one line per action, e.g. walk_left = LEFT, A.\n"
           "\n"
           "Environment:\n"
           "  " + RENDERER_VARIABLE + "  software or hardware: force the drawing path\n" +
           "  XDG_CONFIG_HOME        where the settings folder is kept\n";
}

std::string versionText()
{
    return std::string("silent-santa ") + SANTA_VERSION + "\n";
}

namespace {

// A text asked for and lost (standard output full or closed) is a failure the caller sees.
int printAnswer(const std::string& text, const char* what)
{
    errno = 0;
    // errno is cleared first, so a zero after a failure means the library gave no cause; fflush
    // catches text lost while still buffered.
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (written) return 0;
    const int error = errno;
    std::fprintf(stderr, "silent-santa: cannot write the %s: %s\n", what,
                 error ? std::strerror(error) : "write error");
    return OUTPUT_FAILED_EXIT_STATUS;
}

}  // namespace

int answerCommandLine(const CommandLine& line)
{
    switch (line.action) {
    case CommandLine::PLAY: return -1;
    case CommandLine::HELP:
        // The player's keys are read just before the help text is built, and only for --help.
        readPlayersKeys();
        return printAnswer(helpText(), "help text");
    case CommandLine::VERSION: return printAnswer(versionText(), "version");
    // The usage text goes to standard error, unchecked, and the status is 2 whether or not it was
    // written.
    case CommandLine::USAGE: std::fputs(usageText(line).c_str(), stderr); return USAGE_EXIT_STATUS;
    }
    // Reached only for a value outside the enum.
    return -1;
}
