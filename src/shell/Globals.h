/*
 * Declares the global pointers through which the shell reaches the game's systems, by forward
 * declaration only. It also declares the game state and the start-screen selection, both kept as
 * plain ints.
 */
#pragma once

class _System;
class _Santa;
class _Map;
class _PenguinSystem;
class _ShaderSystem;
class _SnowflakeSystem;
class _SoundMusic;
struct PresentSurface;

// The numbers skip 3, so the states cannot be walked by counting.
enum GameState {
    STATE_PLAYING = 1,
    STATE_SPOTTED = 2,
    STATE_SPOTTED_FADE = 4,
    STATE_CAUGHT_FOOTSTEPS = 5,
    STATE_CAUGHT_SEEN = 6,
    STATE_FREEZING = 7,
    STATE_LOST_LIFE = 8,
    STATE_FEEDING = 9,
    STATE_DOLPHIN_THANKS = 10,
    STATE_DOLPHIN_SAVED = 11,
    STATE_OUT_OF_LIVES = 12,
    STATE_OUT_OF_FISH = 13,
    STATE_START_SCREEN = 14,
    STATE_VICTORY = 15,
};

extern _System* gSystem;
extern _Santa* gSanta;
extern _Map* gMap;
extern _PenguinSystem* gPenguinSystem;
extern _ShaderSystem* gShaderSystem;
extern _SnowflakeSystem* gSnowflakeSystem;
extern _SoundMusic* gSoundMusic;
extern PresentSurface* gWindowDC;
extern int gameState;
// The start screen's selection.
enum MenuChoice { MENU_PLAY = 1, MENU_OPTIONS = 2, MENU_EXIT = 3 };
extern int menuChoice;
