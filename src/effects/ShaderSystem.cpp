#include "effects/ShaderSystem.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Log.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "world/Map.h"

namespace {

// Light cells of the level and how they shine.
struct LightCell {
    int code;
    float r, g, b;
};
constexpr LightCell kLightCells[] = {
    {CELL_LAMP, 1.0f, 1.0f, 0.9f},  // lamp: warm white
    {CELL_RED_LIGHT, 1.0f, 0.3f, 0.3f},  // red light
};
constexpr float MAP_LIGHT_POWER = 150;
constexpr float PENGUIN_LIGHT_POWER = 130;
// Map lights own 1..19; PENGUIN_FIRST_LIGHT (20) and up belong to the penguins.
constexpr int FIRST_MAP_LIGHT = 1;
constexpr int LAST_MAP_LIGHT = PENGUIN_FIRST_LIGHT - 1;
// A light cell's light shines from this point of its cell.
constexpr float LIGHT_CELL_X = 20;
constexpr float LIGHT_CELL_Y = 20;

// The plain program's pixel stage, beside the library's own vertex stage.
const char* const PLAIN_PIXEL_SOURCE = R"(
uniform sampler2D al_tex;
uniform bool al_use_tex;
varying vec4 varying_color;
varying vec2 varying_texcoord;

void main()
{
    if (al_use_tex)
        gl_FragColor = varying_color * texture2D(al_tex, varying_texcoord);
    else
        gl_FragColor = varying_color;
}
)";

// As the vertex stage decides which lights take a slot (shader_vertex.glsl).
constexpr float REACH_PER_POWER = 1.3f;
constexpr float HALF_WINDOW_X = 640, HALF_WINDOW_Y = 360;
constexpr int SLOTS_PER_GROUP = 4;
constexpr int LIGHT_GROUPS = 3;
constexpr int FEWER_LIGHT_GROUPS = 2;
// Counted generously: a light the CPU's arithmetic puts a hair outside the window while the
// renderer's puts it inside must still find a slot.
constexpr float REACH_MARGIN = 1;

int lightIndexOf(const char* name)
{
    int index = -1;
    if (std::sscanf(name, "%*[^[][%d]", &index) != 1) return -1;
    return index >= 0 && index < LIGHT_COUNT ? index : -1;
}

const LightCell* lightCellFor(int code)
{
    for (const LightCell& cell : kLightCells)
        if (cell.code == code) return &cell;
    return nullptr;
}

}  // namespace

_ShaderSystem::~_ShaderSystem()
{
    al_use_shader(nullptr);
    if (shaderLights) al_destroy_shader(shaderLights);
    if (shaderClear) al_destroy_shader(shaderClear);
    if (shaderPlain) al_destroy_shader(shaderPlain);
    if (shaderLightsFewer) al_destroy_shader(shaderLightsFewer);
    shaderLightsFewer = nullptr;
    shaderLights = nullptr;
    shaderClear = nullptr;
    shaderPlain = nullptr;
    writeLog("Shader system cleaned successfully", 0);
}

void _ShaderSystem::init()
{
    shaderLights = al_create_shader(ALLEGRO_SHADER_GLSL);
    shaderClear = al_create_shader(ALLEGRO_SHADER_GLSL);
    if (!shaderLights || !shaderClear) writeLog("Error creating GLSL shaders...", FATAL_SHADER_CREATE);

    if (!al_attach_shader_source_file(shaderLights, ALLEGRO_VERTEX_SHADER, "shader_vertex.glsl"))
        writeLog("Error attaching shaderLights (/shader_vertex.glsl...)", FATAL_SHADER_ATTACH);
    if (!al_attach_shader_source_file(shaderClear, ALLEGRO_VERTEX_SHADER, "shader_vertex.glsl"))
        writeLog("Error attaching shaderClear (/shader_vertex.glsl...)...", FATAL_SHADER_ATTACH);
    if (!al_attach_shader_source_file(shaderLights, ALLEGRO_PIXEL_SHADER, "shader_lights.glsl"))
        writeLog("Error attaching shaderLights (/shader_lights.glsl...)", FATAL_SHADER_ATTACH);
    if (!al_attach_shader_source_file(shaderClear, ALLEGRO_PIXEL_SHADER, "shader_clear.glsl"))
        writeLog("Error attaching shaderClear (/shader_clear.glsl...)...", FATAL_SHADER_ATTACH);

    if (!al_build_shader(shaderLights)) writeLog("Error building shaderLights...", FATAL_SHADER_BUILD);
    if (!al_build_shader(shaderClear)) writeLog("Error building shaderClear...", FATAL_SHADER_BUILD);

    shaderPlain = al_create_shader(ALLEGRO_SHADER_GLSL);
    if (!shaderPlain) writeLog("Error creating GLSL shaders...", FATAL_SHADER_CREATE);
    if (!al_attach_shader_source(shaderPlain, ALLEGRO_VERTEX_SHADER,
                                 al_get_default_shader_source(ALLEGRO_SHADER_GLSL, ALLEGRO_VERTEX_SHADER)) ||
        !al_attach_shader_source(shaderPlain, ALLEGRO_PIXEL_SHADER, PLAIN_PIXEL_SOURCE))
        writeLog("Error attaching shaderPlain...", FATAL_SHADER_ATTACH);
    if (!al_build_shader(shaderPlain)) writeLog("Error building shaderPlain...", FATAL_SHADER_BUILD);

    buildFewerSlotProgram();

    for (int i = 0; i < LIGHT_COUNT; ++i) {
        std::snprintf(aliveNames[i], sizeof aliveNames[i], "lightAlive[%i]", i);
        std::snprintf(xNames[i], sizeof xNames[i], "lightX[%i]", i);
        std::snprintf(yNames[i], sizeof yNames[i], "lightY[%i]", i);
        std::snprintf(diffuseNames[i], sizeof diffuseNames[i], "lightDiffuse[%i]", i);
        std::snprintf(powerNames[i], sizeof powerNames[i], "lightPower[%i]", i);
    }
}

void _ShaderSystem::buildFewerSlotProgram()
{
    // The same source as shaderLights, which has just been built from it, with fewer groups.
    std::ifstream file("shader_lights.glsl");
    std::stringstream text;
    text << file.rdbuf();
    std::string source = text.str();
    const size_t firstLineEnd = source.find('\n');
    if (!file || firstLineEnd == std::string::npos) return;
    source.insert(firstLineEnd + 1, "#define LIGHT_GROUPS " + std::to_string(FEWER_LIGHT_GROUPS) + "\n");
    ALLEGRO_SHADER* program = al_create_shader(ALLEGRO_SHADER_GLSL);
    if (!program) return;
    if (al_attach_shader_source_file(program, ALLEGRO_VERTEX_SHADER, "shader_vertex.glsl") &&
        al_attach_shader_source(program, ALLEGRO_PIXEL_SHADER, source.c_str()) && al_build_shader(program)) {
        shaderLightsFewer = program;
        return;
    }
    al_destroy_shader(program);
}

template <class Write> void _ShaderSystem::toLightPrograms(Write write)
{
    if (shaderLightsFewer) {
        al_use_shader(shaderLightsFewer);
        write();
    }
    al_use_shader(shaderLights);
    write();
}

int _ShaderSystem::lightsReachingWindow() const
{
    int count = 0;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        if (!lightOn[i]) continue;
        const float reach = std::fmax(lightPowerOf[i], 1.0f) * REACH_PER_POWER;
        const float outX = std::fmax(std::fabs(lightAtX[i] - HALF_WINDOW_X) - HALF_WINDOW_X, 0.0f);
        const float outY = std::fmax(std::fabs(lightAtY[i] - HALF_WINDOW_Y) - HALF_WINDOW_Y, 0.0f);
        if (std::sqrt(outX * outX + outY * outY) < reach + REACH_MARGIN) ++count;
    }
    return count;
}

int _ShaderSystem::lightGroupsNeeded() const
{
    const int groups = (lightsReachingWindow() + SLOTS_PER_GROUP - 1) / SLOTS_PER_GROUP;
    return groups < 1 ? 1 : groups > LIGHT_GROUPS ? LIGHT_GROUPS : groups;
}

ALLEGRO_SHADER* _ShaderSystem::lightPassProgram() const
{
    if (shaderLightsFewer && lightGroupsNeeded() <= FEWER_LIGHT_GROUPS) return shaderLightsFewer;
    return shaderLights;
}

void _ShaderSystem::useForLightPass()
{
    al_use_shader(lightPassProgram());
    lightsSelected = false;
}

void _ShaderSystem::setupMapLights(_Map* map)
{
    al_use_shader(shaderLights);
    int next = FIRST_MAP_LIGHT;
    for (int row = 0; row < map->rows; ++row) {
        for (int column = 0; column < map->columns; ++column) {
            const LightCell* cell = lightCellFor(map->cellCode(row, column));
            if (!cell) continue;
            // Indices past the map's range belong to the penguins: a level with more
            // light cells than that keeps the first ones and leaves the rest dark.
            if (next > LAST_MAP_LIGHT) continue;
            const float worldX = column * TILE_SIZE + LIGHT_CELL_X;
            const float worldY = row * TILE_SIZE + LIGHT_CELL_Y;
            lightColor[0] = cell->r;
            lightColor[1] = cell->g;
            lightColor[2] = cell->b;
            toLightPrograms([&] {
                al_set_shader_bool(aliveNames[next], true);
                al_set_shader_float(xNames[next], worldX);
                al_set_shader_float(yNames[next], worldY);
                al_set_shader_float_vector(diffuseNames[next], 3, lightColor, 1);
                al_set_shader_float(powerNames[next], MAP_LIGHT_POWER);
            });
            lightOn[next] = true;
            lightAtX[next] = worldX;
            lightAtY[next] = worldY;
            lightPowerOf[next] = MAP_LIGHT_POWER;
            mapLightX[next] = worldX;
            mapLightY[next] = worldY;
            ++next;
        }
    }
    lightsSelected = true;
}

void _ShaderSystem::setupPenguinLights(_PenguinSystem* penguins)
{
    al_use_shader(shaderLights);
    lightColor[0] = lightColor[1] = lightColor[2] = 1.0f;
    for (_Penguin* penguin : penguins->penguins) {
        toLightPrograms([&] {
            al_set_shader_float(penguin->lightPowerName, PENGUIN_LIGHT_POWER);
            al_set_shader_float_vector(penguin->lightDiffuseName, 3, lightColor, 1);
            al_set_shader_bool(penguin->lightAliveName, true);
        });
        const int index = lightIndexOf(penguin->lightAliveName);
        if (index >= 0) {
            lightOn[index] = true;
            lightPowerOf[index] = PENGUIN_LIGHT_POWER;
        }
    }
    useNoShader();
}

void _ShaderSystem::use(int which)
{
    if (which == SHADER_LIGHTS) al_use_shader(shaderLights);
    else if (which == SHADER_CLEAR) al_use_shader(shaderClear);
    else return;
    lightsSelected = which == SHADER_LIGHTS;
}

void _ShaderSystem::enableLight(int index)
{
    if (index < 0 || index >= LIGHT_COUNT) return;
    al_set_shader_bool(aliveNames[index], true);
    // Only a light switched on in the lighting program is on in its fewer-slot copies.
    if (!lightsSelected) return;
    toLightPrograms([&] { al_set_shader_bool(aliveNames[index], true); });
    lightOn[index] = true;
}

void _ShaderSystem::setTint(float value)
{
    al_use_shader(shaderClear);
    al_set_shader_float("tint", value);
    useNoShader();
}

void _ShaderSystem::setLight(int index, float x, float y, float power, float r, float g, float b)
{
    if (index < 0 || index >= LIGHT_COUNT) return;
    lightColor[0] = r;
    lightColor[1] = g;
    lightColor[2] = b;
    toLightPrograms([&] {
        al_set_shader_float(xNames[index], x);
        al_set_shader_float(yNames[index], y);
        al_set_shader_float(powerNames[index], power);
        al_set_shader_float_vector(diffuseNames[index], 3, lightColor, 1);
    });
    lightAtX[index] = x;
    lightAtY[index] = y;
    lightPowerOf[index] = power;
    useNoShader();
}

void _ShaderSystem::updateLights(_Map* map, _PenguinSystem* penguins)
{
    for (int i = FIRST_MAP_LIGHT; i <= LAST_MAP_LIGHT; ++i) {
        lightAtX[i] = mapLightX[i] - map->scrollX;
        lightAtY[i] = mapLightY[i] - map->scrollY;
    }
    int last = PENGUIN_FIRST_LIGHT;
    for (_Penguin* penguin : penguins->penguins) {
        // More penguins than light slots would write past the table.
        if (last >= LIGHT_COUNT) break;
        lightAtX[last] = penguin->x + PENGUIN_LIGHT_X - map->scrollX;
        lightAtY[last] = penguin->y + PENGUIN_LIGHT_Y - map->scrollY;
        ++last;
    }
    toLightPrograms([&] {
        for (int i = FIRST_MAP_LIGHT; i < last; ++i) {
            if (i > LAST_MAP_LIGHT && i < PENGUIN_FIRST_LIGHT) continue;
            al_set_shader_float(xNames[i], lightAtX[i]);
            al_set_shader_float(yNames[i], lightAtY[i]);
        }
    });
    useNoShader();
}

void _ShaderSystem::setDaylight(int snowflakeCount)
{
    const double daylight =
        3.0 - 3.0 * snowflakeCount / static_cast<double>(HEAVY_SNOW_FLAKES);
    toLightPrograms([&] { al_set_shader_float("daylight", static_cast<float>(daylight)); });
    useNoShader();
}

void _ShaderSystem::setupLevelLights(_Map* map, _PenguinSystem* penguins)
{
    setupMapLights(map);
    setupPenguinLights(penguins);
    use(SHADER_LIGHTS);
    enableLight(SANTA_LIGHT);
    setTint(FOOTPRINT_TINT);
}

void _ShaderSystem::tickLights(float santaLightX, float santaLightY, _Map* map,
                               _PenguinSystem* penguins, int snowflakeCount)
{
    setLight(SANTA_LIGHT, santaLightX, santaLightY, SANTA_LIGHT_POWER, 1, 1, 1);
    updateLights(map, penguins);
    setDaylight(snowflakeCount);
}

void _ShaderSystem::useNoShader()
{
    al_use_shader(shaderPlain);
    lightsSelected = false;
}
