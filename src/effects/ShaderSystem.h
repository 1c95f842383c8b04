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
// pass) and every write of their uniforms.
class _ShaderSystem {
public:
    ALLEGRO_SHADER* shaderLights = nullptr;
    ALLEGRO_SHADER* shaderClear = nullptr;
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
    void useNoShader();
};
