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
    if (code > 0) {
        std::exit(code);
    }
}
