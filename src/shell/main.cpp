/*
 * Runs the game: a command line that answerCommandLine settles exits with its status at once;
 * otherwise the watchers start before startUp, the loop and shutDown.
 */
#include "platform/DisplayLoss.h"
#include "platform/QuietSound.h"
#include "platform/StopSignal.h"
#include "shell/CommandLine.h"
#include "shell/Game.h"

int main(int argc, char** argv)
{
    const CommandLine options = parseCommandLine(argc, argv);
    const int status = answerCommandLine(options);
    if (status >= 0) return status;
    watchStopSignals();
    watchDisplayLoss();
    quietSoundLibraries();
    startUp(options);
    runMainLoop();
    shutDown();
    return 0;
}
