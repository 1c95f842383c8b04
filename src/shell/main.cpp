#include "shell/Game.h"

int main()
{
    startUp();
    runMainLoop();
    shutDown();
    return 0;
}
