#include "platform/Present.h"

#include <allegro5/allegro_opengl.h>

struct PresentSurface {
    ALLEGRO_DISPLAY* display;
};

namespace {

RenderPath pathInUse = RenderPath::Hardware;
std::vector<std::string>* record = nullptr;

void note(const char* what)
{
    if (record) record->push_back(what);
}

// Shows the finished frame.
void presentSwap(PresentSurface* surface)
{
    // On X11 the display's own buffer swap is the swap of the window's GL buffers.
    if (surface && surface->display) {
        al_flip_display();
        note("swap");
    }
}

// Pushes pending drawing to the device.
void presentFlush()
{
    glFlush();
    note("flush");
}

}  // namespace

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

void presentUsePath(RenderPath path)
{
    pathInUse = path;
}

RenderPath presentPath()
{
    return pathInUse;
}

void presentDrawToWindow()
{
    if (pathInUse == RenderPath::Software) {
        glDrawBuffer(GL_BACK);
        note("draw back");
    } else {
        glDrawBuffer(GL_FRONT_AND_BACK);
        note("draw front and back");
    }
}

void presentDrawNowhere()
{
    glDrawBuffer(GL_NONE);
    note("draw nowhere");
}

void presentFinish()
{
    glFinish();
    note("finish");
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

void presentRecordInto(std::vector<std::string>* into)
{
    record = into;
}
