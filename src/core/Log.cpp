#include "core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::atomic<bool> logStarted{false};

namespace {

void writeLine(const char* prefix, const char* text, bool toStderr)
{
    // Opened and closed per line so every line is on disk before a fatal exit. Each caller has
    // a stream of its own and the line leaves in one write at fclose, so a line written from
    // another thread (the display's loss is noticed on the library's event thread) is never
    // mixed into another.
    FILE* file = std::fopen("GameLog.txt", logStarted.exchange(true) ? "a" : "w");
    if (file) {
        std::fprintf(file, "%s%s\n", prefix, text);
        std::fclose(file);
    }
    // A player who started the game from a terminal sees why it could not go on.
    if (toStderr) {
        std::fprintf(stderr, "%s%s\n", prefix, text);
        std::fflush(stderr);
    }
}

}  // namespace

void writeLog(const char* text, int code)
{
    writeLine(code != 0 ? "FATAL:  " : "Log:  ", text, code != 0);
    if (code > 0) {
        std::exit(code);
    }
}

void writeLogAndTell(const char* text)
{
    writeLine("Log:  ", text, true);
}

void writeFatalAndEndNow(const char* text, int code)
{
    // Two threads may notice the same loss; the first one's line is the one written.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        for (;;) pause();
    }
    writeLine("FATAL:  ", text, true);
    _exit(code);
}
