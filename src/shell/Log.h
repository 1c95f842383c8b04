#pragma once

#include "shell/FatalCodes.h"

// One line to GameLog.txt in the working directory: "Log:  " for code 0, "FATAL:  " otherwise;
// a FATAL line goes to standard error as well.
// The first call of a run replaces the file. A positive code ends the process with exit(code),
// so a fatal call never returns. The positive codes are the FatalCode names.
void writeLog(const char* text, int code);

// Whether this run has written its first line yet (the next call appends when true).
extern bool logStarted;
