#include "shell/System.h"

#include <allegro5/allegro_primitives.h>

#include "core/Window.h"

void _System::drawFade()
{
    // Levels above 1 are plain black: the freezing screen keeps raising the level past 1, and
    // a software blender would not clamp an alpha above 1 by itself.
    const float level = fade > 1.0f ? 1.0f : fade;
    dimWindow(level);
}

void _System::dimWindow(float level)
{
    // What a black sheet tinted by the level would leave, (0, 0, 0, level) at every pixel,
    // without reading a full-window picture to get it.
    al_draw_filled_rectangle(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, al_map_rgba_f(0, 0, 0, level));
}
