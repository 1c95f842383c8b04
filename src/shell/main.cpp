#include "platform/StopSignal.h"
#include "shell/Game.h"

int main()
{
    watchStopSignals();
    startUp();
    runMainLoop();
    shutDown();
    return 0;
}
