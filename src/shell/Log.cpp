#include "shell/Log.h"

#include <cstdio>
#include <cstdlib>

bool logStarted = false;

void writeLog(const char* text, int code)
{
    // Opened and closed per line so every line is on disk before a fatal exit.
    FILE* file = std::fopen("GameLog.txt", logStarted ? "a" : "w");
    if (file) {
        std::fputs(code != 0 ? "FATAL:  " : "Log:  ", file);
        std::fputs(text, file);
        std::fputc('\n', file);
        std::fclose(file);
    }
    logStarted = true;
    // A player who started the game from a terminal sees why it could not go on.
    if (code != 0) {
        std::fprintf(stderr, "FATAL:  %s\n", text);
        std::fflush(stderr);
    }
    if (code > 0) {
        std::exit(code);
    }
}
