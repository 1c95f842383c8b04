#pragma once

#include <allegro5/allegro.h>

class _Map;
class _PenguinSystem;

constexpr int LIGHT_COUNT = 32;
// Light 0 follows Santa; the map's lamps and the penguins have the others.
constexpr int SANTA_LIGHT = 0;

// The program use() selects.
enum ShaderProgram { SHADER_LIGHTS = 1, SHADER_CLEAR = 2 };

// The two GLSL programs (the lighting pass over the whole world picture, and the footprint
// pass) and every write of their uniforms; and the plain program everything else is drawn with.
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
    // No lighting or footprint program: the plain one (the library's own before init).
    void useNoShader();
};
