/*
 * Defines the shared pointers, each null at start, and starts a run on the start screen with Play
 * selected.
 */
#include "shell/Globals.h"

_System* gSystem = nullptr;
_Santa* gSanta = nullptr;
_Map* gMap = nullptr;
_PenguinSystem* gPenguinSystem = nullptr;
_ShaderSystem* gShaderSystem = nullptr;
_SnowflakeSystem* gSnowflakeSystem = nullptr;
_SoundMusic* gSoundMusic = nullptr;
PresentSurface* gWindowDC = nullptr;
int gameState = STATE_START_SCREEN;
int menuChoice = MENU_PLAY;
