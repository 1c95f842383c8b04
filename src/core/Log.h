#pragma once

#include <atomic>

#include "core/FatalCodes.h"

// One line to GameLog.txt in the working directory: "Log:  " for code 0, "FATAL:  " otherwise;
// a FATAL line goes to standard error as well.
// The first call of a run replaces the file. A positive code ends the process with exit(code),
// so a fatal call never returns. The positive codes are the FatalCode names.
// Only a plain file is written: a log that cannot be (a read-only folder, a folder or a named
// pipe of that name) is said once on standard error, with the reason, and the game plays on.
void writeLog(const char* text, int code);

// How each kind of line begins.
constexpr const char* LOG_LINE_PREFIX = "Log:  ";
constexpr const char* FATAL_LINE_PREFIX = "FATAL:  ";

// An information line ("Log:  ") that a player at a terminal should see too: the same line
// goes to standard error.
void writeLogAndTell(const char* text);

// A FATAL line, as writeLog writes it, from any thread; then the process ends at once with
// code, without the exit functions that writeLog's exit runs (the library's would wait for
// locks that the game thread holds). Only the first caller writes; any other waits for the end.
[[noreturn]] void writeFatalAndEndNow(const char* text, int code);

// Whether this run has written its first line yet (the next call appends when true).
extern std::atomic<bool> logStarted;
