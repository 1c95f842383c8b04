#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "platform/Renderer.h"

// The game presents its frames itself: it picks which of the window's colour buffers drawing
// goes to, and swaps the window's buffers when a frame is finished. This is the only place
// that knows how that is done on this platform.

// Opaque handle to the window's drawing surface, obtained once at start-up.
struct PresentSurface;

PresentSurface* presentSurfaceFor(ALLEGRO_DISPLAY* display);

// Makes the display's OpenGL context current on the calling thread.
void presentMakeCurrent(ALLEGRO_DISPLAY* display);

// Which of the window's buffers drawing into it goes to, from now on: both its front and back
// buffers on the hardware path, the back buffer alone on the software path (the default is
// the hardware path).
void presentUsePath(RenderPath path);
RenderPath presentPath();

// Drawing into the window goes to the buffers of the path in use.
void presentDrawToWindow();
// Drawing into the window's colour buffers is switched off (off-screen passes, between frames).
void presentDrawNowhere();

// Waits until the drawing pushed to the device so far is done.
void presentFinish();

// Before a loop starts: everything drawn so far is pushed out and done.
void presentSettle();

// Ends every frame: shows it, switches drawing into the window off, and waits for the device.
void presentFrame(PresentSurface* surface);

// For tests: from now on each present call appends what it did to record ("draw front and
// back", "draw back", "draw nowhere", "swap", "flush", "finish"); null stops it. In play
// nothing is recorded.
void presentRecordInto(std::vector<std::string>* record);
