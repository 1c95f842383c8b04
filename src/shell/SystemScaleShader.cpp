#include "shell/System.h"

#include "core/Log.h"
#include "core/Window.h"

// The program that keeps the picture sharp while it is scaled between whole scales.

namespace {
const char* const SCALE_SHADER_FILE = "shader_scale.glsl";
// The picture's size in pixels, which the program needs to find a pixel's edges.
const char* const PICTURE_SIZE_UNIFORM = "pictureSize";
}  // namespace

void _System::buildScaleShader()
{
    scaleShaderTried = true;
    scaleShader = al_create_shader(ALLEGRO_SHADER_GLSL);
    const bool built =
        scaleShader &&
        al_attach_shader_source(scaleShader, ALLEGRO_VERTEX_SHADER,
                                al_get_default_shader_source(ALLEGRO_SHADER_GLSL, ALLEGRO_VERTEX_SHADER)) &&
        al_attach_shader_source_file(scaleShader, ALLEGRO_PIXEL_SHADER, SCALE_SHADER_FILE) &&
        al_build_shader(scaleShader);
    if (built) return;
    // The game plays on with the picture scaled smoothly.
    writeLog("Could not build shader_scale.glsl: a scaled window is drawn softer", 0);
    if (scaleShader) al_destroy_shader(scaleShader);
    scaleShader = nullptr;
}

bool _System::useScaleShader()
{
    if (!windowPictureSmooth || !scaleShader) return false;
    al_use_shader(scaleShader);
    const float size[2] = {WINDOW_WIDTH, WINDOW_HEIGHT};
    al_set_shader_float_vector(PICTURE_SIZE_UNIFORM, 2, size, 1);
    return true;
}
