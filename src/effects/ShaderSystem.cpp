/*
 * Builds the lighting, footprint and plain GLSL programs, plus, when possible, a copy of the
 * lighting program with two light groups instead of three. For the lit pass it chooses that copy
 * whenever the lights reaching the window fit its slots. init must run before any light is set,
 * since it also formats the per-slot uniform names. lightsSelected records whether shaderLights is
 * the current program.
 */
#include "effects/ShaderSystem.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Log.h"

// The programs: built, selected, and for the lit copy the one with the fewest light slots that
// still holds every light in the window. The lights themselves are in ShaderLights.cpp.

namespace {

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
// Half the window, so a light's distance outside the window rectangle is measured from the centre
// at (640, 360).
constexpr float HALF_WINDOW_X = 640, HALF_WINDOW_Y = 360;
constexpr int SLOTS_PER_GROUP = 4;
constexpr int LIGHT_GROUPS = 3;
constexpr int FEWER_LIGHT_GROUPS = 2;
// Counted generously: a light the CPU's arithmetic puts a hair outside the window while the
// renderer's puts it inside must still find a slot.
constexpr float REACH_MARGIN = 1;

}  // namespace

_ShaderSystem::~_ShaderSystem()
{
    // Deselecting first leaves none of the programs destroyed below as the current one.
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
    // writeLog with a positive code exits, so each later step runs only if the ones before it
    // succeeded.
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

    // Failing to build this copy is not fatal: shaderLightsFewer stays null, and lightPassProgram
    // then always answers shaderLights.
    buildFewerSlotProgram();

    // The uniform names are formatted once, into fixed buffers that every later light write
    // passes.
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        formatLightUniform(aliveNames[i], LightUniform::Alive, i);
        formatLightUniform(xNames[i], LightUniform::X, i);
        formatLightUniform(yNames[i], LightUniform::Y, i);
        formatLightUniform(diffuseNames[i], LightUniform::Diffuse, i);
        formatLightUniform(powerNames[i], LightUniform::Power, i);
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
    // The define goes right after the first line, so that line stays first in the source. An
    // unreadable file, or a source with no newline, leaves shaderLightsFewer null.
    source.insert(firstLineEnd + 1, "#define LIGHT_GROUPS " + std::to_string(FEWER_LIGHT_GROUPS) + "\n");
    ALLEGRO_SHADER* program = al_create_shader(ALLEGRO_SHADER_GLSL);
    if (!program) return;
    if (al_attach_shader_source_file(program, ALLEGRO_VERTEX_SHADER, "shader_vertex.glsl") &&
        al_attach_shader_source(program, ALLEGRO_PIXEL_SHADER, source.c_str()) && al_build_shader(program)) {
        shaderLightsFewer = program;
        return;
    }
    // After any failed attach or build, the half-made program is destroyed and shaderLightsFewer
    // stays null.
    al_destroy_shader(program);
}

int _ShaderSystem::lightsReachingWindow() const
{
    int count = 0;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        if (!lightOn[i]) continue;
        // A light counts when its distance outside the window is less than its reach plus one
        // pixel. For example, a light at x -100, y 360 with power 150 has outX 100 and outY 0;
        // since 100 < 195 + 1, it is counted.
        const float reach = std::fmax(lightPowerOf[i], 1.0f) * REACH_PER_POWER;
        const float outX = std::fmax(std::fabs(lightAtX[i] - HALF_WINDOW_X) - HALF_WINDOW_X, 0.0f);
        const float outY = std::fmax(std::fabs(lightAtY[i] - HALF_WINDOW_Y) - HALF_WINDOW_Y, 0.0f);
        if (std::sqrt(outX * outX + outY * outY) < reach + REACH_MARGIN) ++count;
    }
    return count;
}

int _ShaderSystem::lightGroupsNeeded() const
{
    // Rounds up to whole groups, then clamps to 1..LIGHT_GROUPS: 0 lights need 1 group, 8 need 2,
    // 9 need 3, and 13 also stay at 3.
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
    // Cleared because the program selected may be the fewer copy; a later enableLight then
    // switches a light on only in the current program.
    lightsSelected = false;
}

void _ShaderSystem::use(int which)
{
    if (which == SHADER_LIGHTS) al_use_shader(shaderLights);
    else if (which == SHADER_CLEAR) al_use_shader(shaderClear);
    else return;
    // An unknown value returns before selecting anything, leaving the current program and
    // lightsSelected as they were.
    lightsSelected = which == SHADER_LIGHTS;
}

void _ShaderSystem::setTint(float value)
{
    // The tint uniform belongs to shaderClear, so that program is selected for the write; the
    // plain program is current afterwards.
    al_use_shader(shaderClear);
    al_set_shader_float("tint", value);
    useNoShader();
}

void _ShaderSystem::useNoShader()
{
    al_use_shader(shaderPlain);
    lightsSelected = false;
}
