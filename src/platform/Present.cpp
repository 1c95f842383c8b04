#include "platform/Present.h"

#include <allegro5/allegro_opengl.h>

struct PresentSurface {
    ALLEGRO_DISPLAY* display;
};

PresentSurface* presentSurfaceFor(ALLEGRO_DISPLAY* display)
{
    // One surface per run; it lives as long as the process.
    static PresentSurface surface;
    surface.display = display;
    return &surface;
}

void presentMakeCurrent(ALLEGRO_DISPLAY* display)
{
    al_set_current_opengl_context(display);
}

void presentDrawToWindow()
{
    glDrawBuffer(GL_FRONT_AND_BACK);
}

void presentDrawNowhere()
{
    glDrawBuffer(GL_NONE);
}

void presentSwap(PresentSurface* surface)
{
    // On X11 the display's own buffer swap is the swap of the window's GL buffers.
    if (surface && surface->display) {
        al_flip_display();
    }
}

void presentFlush()
{
    glFlush();
}

void presentFinish()
{
    glFinish();
}

void presentSettle()
{
    presentFlush();
    presentFinish();
}

void presentFrame(PresentSurface* surface)
{
    presentSwap(surface);
    presentDrawNowhere();
    presentFinish();
}
