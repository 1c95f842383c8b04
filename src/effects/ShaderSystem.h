#pragma once

#include <allegro5/allegro.h>

#include "core/LightSlots.h"

class _Map;
class _PenguinSystem;

// How strong each owner's light is. Santa's is white, and weaker than a lamp's.
constexpr float SANTA_LIGHT_POWER = 60;
constexpr float MAP_LIGHT_POWER = 150;
constexpr float PENGUIN_LIGHT_POWER = 130;
// How far a footprint is pulled towards the colour of shaded snow (0 none, 1 all the way).
constexpr float FOOTPRINT_TINT = 0.3f;

// The program use() selects.
enum ShaderProgram { SHADER_LIGHTS = 1, SHADER_CLEAR = 2 };

// The two GLSL programs (the lighting pass over the whole world picture, and the footprint
// pass) and every write of their uniforms; and the plain program everything else is drawn with.
// ShaderSystem.cpp builds and selects the programs, ShaderLights.cpp sets the lights.
class _ShaderSystem {
public:
    ALLEGRO_SHADER* shaderLights = nullptr;
    ALLEGRO_SHADER* shaderClear = nullptr;
    // What the library's own program computes for the game's drawing (texture times tint, or
    // the tint alone), without its alpha test, which the game never turns on: a software
    // renderer runs the test's branches for every pixel, and the unlit passes (the ground, the
    // snow, the HUD) cost a third to two thirds less without them. Same pixels.
    ALLEGRO_SHADER* shaderPlain = nullptr;
    float lightColor[3] = {0, 0, 0};
    char aliveNames[LIGHT_COUNT][255] = {};
    char xNames[LIGHT_COUNT][255] = {};
    char yNames[LIGHT_COUNT][255] = {};
    char diffuseNames[LIGHT_COUNT][255] = {};
    char powerNames[LIGHT_COUNT][255] = {};
    float mapLightX[LIGHT_COUNT] = {};
    float mapLightY[LIGHT_COUNT] = {};
    // The lighting program built with two of its three groups of four light slots (null if it
    // could not be built: shaderLights then does every frame). Every light uniform is written
    // to it as to shaderLights. The shipped level has 5 to 12 lights in the window, 8 or
    // fewer in most frames, and the group left out there, which would only add zeros, costs
    // the software renderer a sixth of the lit copy.
    ALLEGRO_SHADER* shaderLightsFewer = nullptr;
    // What the programs were told of each light, to count those that reach the window.
    bool lightOn[LIGHT_COUNT] = {};
    float lightAtX[LIGHT_COUNT] = {};
    float lightAtY[LIGHT_COUNT] = {};
    float lightPowerOf[LIGHT_COUNT] = {};
    bool lightsSelected = false;  // shaderLights was the last program this object selected

    _ShaderSystem() = default;
    virtual ~_ShaderSystem();

    void init();
    void setupMapLights(_Map* map);
    void setupPenguinLights(_PenguinSystem* penguins);
    void use(int which);
    void enableLight(int index);
    void setTint(float value);
    void setLight(int index, float x, float y, float power, float r, float g, float b);
    void updateLights(_Map* map, _PenguinSystem* penguins);
    void setDaylight(int snowflakeCount);
    // The lights a level starts with, after init: its lamps', its penguins' and Santa's; the
    // footprint program's tint. Leaves the plain program in use.
    void setupLevelLights(_Map* map, _PenguinSystem* penguins);
    // The lights' part of a tick: Santa's light at a point of the window, the lamps and the
    // penguins where the camera now shows them, the daylight of snowflakeCount flakes.
    void tickLights(float santaLightX, float santaLightY, _Map* map, _PenguinSystem* penguins,
                    int snowflakeCount);
    // No lighting or footprint program: the plain one (the library's own before init).
    void useNoShader();
    // For the lit copy: the lighting program with the fewest slots that still holds every
    // light reaching the window; the same pixels as shaderLights.
    void useForLightPass();
    // Lights on whose reach touches the window (counted with a pixel to spare), and the
    // groups of four slots the lit copy needs for them (1 to 3; with 1 or 2 the 8-slot
    // program draws it).
    int lightsReachingWindow() const;
    int lightGroupsNeeded() const;
    ALLEGRO_SHADER* lightPassProgram() const;

private:
    // Runs write with each lighting program current in turn, shaderLights last.
    template <class Write> void toLightPrograms(Write write);
    void buildFewerSlotProgram();
};
