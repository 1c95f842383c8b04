// The reference for start-up time and memory: a bare Allegro window made the way the game makes
// its own (the drawing path chosen the same way, from SILENT_SANTA_RENDERER or by asking the
// renderer, and that path's display options), the same library start (system, image add-on,
// keyboard) and one presented frame.
//
//   bare_window READY_FILE [SECONDS]
// writes READY_FILE once its first frame is on screen, then keeps presenting frames at
// 60 a second for SECONDS (default 0) and exits.
#include <GL/gl.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Renderer.h"
#include "shell/System.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_window READY_FILE [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0;
    if (!al_install_system(0x05020300, std::atexit) || !al_init_image_addon() ||
        !al_install_keyboard())
        return 3;
    // The game's own choice and options, from the one place that makes them.
    const RenderPathChoice choice = chooseRenderPathForThisMachine();
    setGameDisplayOptions(choice.path);
    ALLEGRO_DISPLAY* display = al_create_display(1280, 720);
    rendererQueryDone();
    if (!display) return 4;
    al_hide_mouse_cursor(display);

    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_flip_display();
    glFinish();
    if (FILE* ready = std::fopen(argv[1], "w")) std::fclose(ready);

    // A frame every 1/60 s on a fixed schedule, as a game's timer would ask for them.
    const double frame = 1.0 / 60;
    const double end = al_get_time() + seconds;
    double next = al_get_time() + frame;
    int count = 0;
    while (al_get_time() < end) {
        al_clear_to_color(al_map_rgb(count % 256, 0, 0));
        al_flip_display();
        glFinish();
        ++count;
        const double now = al_get_time();
        if (next > now) al_rest(next - now);
        next = std::max(next + frame, now);
    }
    al_destroy_display(display);
    return 0;
}
