#include "platform/DisplayLoss.h"
#include "platform/QuietSound.h"
#include "platform/StopSignal.h"
#include "shell/Game.h"

int main()
{
    watchStopSignals();
    watchDisplayLoss();
    quietSoundLibraries();
    startUp();
    runMainLoop();
    shutDown();
    return 0;
}
