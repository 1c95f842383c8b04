/*
 * Fills and moves the lighting programs' light slots. setupLevelLights sets them once per level
 * from the map's light cells, the penguins and Santa. tickLights then moves them into window
 * coordinates each tick and sets the daylight from the snow. Every uniform write goes through
 * toLightPrograms, so the fewer-slot copy gets what shaderLights gets. The lightOn, lightAt and
 * lightPowerOf tables record what was written, for the window count in ShaderSystem.cpp.
 */
#include "effects/ShaderSystem.h"

#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "world/Map.h"

// The lights of the lighting program: which slot is whose (core/LightSlots.h), where each
// one is, its colour and power, and the daylight.

namespace {

// Light cells of the level and how they shine.
struct LightCell {
    int code;
    float r, g, b;
};
constexpr LightCell LIGHT_CELLS[] = {
    {CELL_LAMP, 1.0f, 1.0f, 0.9f},  // lamp: warm white
    {CELL_RED_LIGHT, 1.0f, 0.3f, 0.3f},  // red light
};
// The daylight of a clear day, without a flake; it falls to 0 in the heaviest snow.
constexpr double CLEAR_DAYLIGHT = 3.0;
const char* const DAYLIGHT_UNIFORM = "daylight";
// A light cell's light shines from this point of its cell.
constexpr float LIGHT_CELL_X = 20;
constexpr float LIGHT_CELL_Y = 20;

const LightCell* lightCellFor(int code)
{
    for (const LightCell& cell : LIGHT_CELLS)
        if (cell.code == code) return &cell;
    return nullptr;
}

}  // namespace

// The fewer-slot copy is written first, so shaderLights is the current program afterwards;
// setupMapLights relies on this when it sets lightsSelected.
template <class Write> void _ShaderSystem::toLightPrograms(Write write)
{
    if (shaderLightsFewer) {
        al_use_shader(shaderLightsFewer);
        write();
    }
    al_use_shader(shaderLights);
    write();
}

void _ShaderSystem::setupMapLights(_Map* map)
{
    al_use_shader(shaderLights);
    // Light cells take slots in row-major order. Once slot LAST_MAP_LIGHT (19) is filled, the scan
    // goes on but skips every further cell, so a level with 25 lamps lights only its first 19.
    int next = FIRST_MAP_LIGHT;
    for (int row = 0; row < map->rows; ++row) {
        for (int column = 0; column < map->columns; ++column) {
            const LightCell* cell = lightCellFor(map->cellCode(row, column));
            if (!cell) continue;
            // The slots past LAST_MAP_LIGHT are the penguins'.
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
            // mapLightX and mapLightY keep the world position that updateLights subtracts the
            // scroll from each tick; lightAtX and lightAtY hold what the programs were last told.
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
        // The slot is parsed back from the penguin's own uniform name. A name lightSlotOf cannot
        // read (-1) still has its uniforms written, but stays out of the tables the window count
        // reads.
        const int index = lightSlotOf(penguin->lightAliveName);
        if (index >= 0) {
            lightOn[index] = true;
            lightPowerOf[index] = PENGUIN_LIGHT_POWER;
        }
    }
    useNoShader();
}

void _ShaderSystem::enableLight(int index)
{
    // The first write goes to whatever program is current. Only after use(SHADER_LIGHTS) does the
    // light reach both lighting programs and get marked in lightOn.
    if (index < 0 || index >= LIGHT_COUNT) return;
    al_set_shader_bool(aliveNames[index], true);
    // Only a light switched on in the lighting program is on in its fewer-slot copies.
    if (!lightsSelected) return;
    toLightPrograms([&] { al_set_shader_bool(aliveNames[index], true); });
    lightOn[index] = true;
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
        // Subtracting the scroll turns a world position into a window position: a lamp at world x
        // 420 with scrollX 300 is told x 120.
        lightAtX[i] = mapLightX[i] - map->scrollX;
        lightAtY[i] = mapLightY[i] - map->scrollY;
    }
    // The k-th penguin of the list lights slot penguinLightSlot(k).
    int end = penguinLightSlot(0);
    for (_Penguin* penguin : penguins->penguins) {
        // More penguins than light slots would write past the table.
        if (end >= LIGHT_COUNT) break;
        lightAtX[end] = penguin->x + PENGUIN_LIGHT_X - map->scrollX;
        lightAtY[end] = penguin->y + PENGUIN_LIGHT_Y - map->scrollY;
        ++end;
    }
    toLightPrograms([&] {
        for (int i = FIRST_MAP_LIGHT; i < end; ++i) {
            al_set_shader_float(xNames[i], lightAtX[i]);
            al_set_shader_float(yNames[i], lightAtY[i]);
        }
    });
    useNoShader();
}

void _ShaderSystem::setDaylight(int snowflakeCount)
{
    // Daylight falls linearly with the flake count: 0 flakes give 3.0, half of HEAVY_SNOW_FLAKES
    // gives 1.5, and HEAVY_SNOW_FLAKES gives 0.
    const double daylight =
        CLEAR_DAYLIGHT - CLEAR_DAYLIGHT * snowflakeCount / static_cast<double>(HEAVY_SNOW_FLAKES);
    toLightPrograms([&] { al_set_shader_float(DAYLIGHT_UNIFORM, static_cast<float>(daylight)); });
    useNoShader();
}

void _ShaderSystem::setupLevelLights(_Map* map, _PenguinSystem* penguins)
{
    // The order matters. setupPenguinLights leaves the plain program current, so
    // use(SHADER_LIGHTS) reselects shaderLights and sets lightsSelected; enableLight needs that to
    // switch Santa's light on in both lighting programs. setTint runs last and leaves the plain
    // program in use.
    setupMapLights(map);
    setupPenguinLights(penguins);
    use(SHADER_LIGHTS);
    enableLight(SANTA_LIGHT);
    setTint(FOOTPRINT_TINT);
}

void _ShaderSystem::tickLights(float santaLightX, float santaLightY, _Map* map,
                               _PenguinSystem* penguins, int snowflakeCount)
{
    // Santa's light is rewritten each tick in white at SANTA_LIGHT_POWER; each of the three calls
    // ends by selecting the plain program.
    setLight(SANTA_LIGHT, santaLightX, santaLightY, SANTA_LIGHT_POWER, 1, 1, 1);
    updateLights(map, penguins);
    setDaylight(snowflakeCount);
}
