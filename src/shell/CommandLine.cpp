#include "shell/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/Actions.h"
#include "shell/System.h"

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--fullscreen") == 0) {
            line.fullscreen = 1;
        } else if (std::strcmp(arg, "--windowed") == 0) {
            line.fullscreen = 0;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            if (line.action == CommandLine::PLAY) line.action = CommandLine::HELP;
        } else if (std::strcmp(arg, "--version") == 0) {
            if (line.action == CommandLine::PLAY) line.action = CommandLine::VERSION;
        } else {
            // One wrong word spoils the line: the player meant something the game cannot do.
            line.action = CommandLine::USAGE;
            line.unknown = arg;
            break;
        }
    }
    return line;
}

std::string usageText(const CommandLine& line)
{
    std::string text;
    if (!line.unknown.empty()) text = "silent-santa: unknown option '" + line.unknown + "'\n";
    return text +
           "usage: silent-santa [--fullscreen | --windowed] [--help] [--version]\n";
}

namespace {

// One line per action: its label, its name in the settings file, the keys it has now.
std::string keysHelp()
{
    constexpr int kLabelWidth = 20, kNameWidth = 12;
    std::string text;
    for (const ActionInfo& info : actionTable()) {
        std::string label = info.label, name = info.name;
        label.resize(std::max<size_t>(label.size() + 1, kLabelWidth), ' ');
        name.resize(std::max<size_t>(name.size() + 1, kNameWidth), ' ');
        text += "  " + label + name + keysText(info.action) + "\n";
    }
    return text;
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

int answerCommandLine(const CommandLine& line)
{
    switch (line.action) {
    case CommandLine::PLAY: return -1;
    case CommandLine::HELP: std::fputs(helpText().c_str(), stdout); return 0;
    case CommandLine::VERSION: std::fputs(versionText().c_str(), stdout); return 0;
    case CommandLine::USAGE: std::fputs(usageText(line).c_str(), stderr); return USAGE_EXIT_STATUS;
    }
    return -1;
}
