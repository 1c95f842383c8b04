#pragma once

#include <allegro5/allegro.h>

// The game presents its frames itself: it picks which of the window's colour buffers drawing
// goes to, and swaps the window's buffers when a frame is finished. This is the only place
// that knows how that is done on this platform.

// Opaque handle to the window's drawing surface, obtained once at start-up.
struct PresentSurface;

PresentSurface* presentSurfaceFor(ALLEGRO_DISPLAY* display);

// Makes the display's OpenGL context current on the calling thread.
void presentMakeCurrent(ALLEGRO_DISPLAY* display);

// Drawing into the window goes to both its front and back buffers.
void presentDrawToWindow();
// Drawing into the window's colour buffers is switched off (off-screen passes, between frames).
void presentDrawNowhere();

// Shows the finished frame.
void presentSwap(PresentSurface* surface);

// Pushes pending drawing to the device; presentFinish also waits until it is done.
void presentFlush();
void presentFinish();

// Before a loop starts: everything drawn so far is pushed out and done.
void presentSettle();

// Ends every frame: shows it, switches drawing into the window off, and waits for the device.
void presentFrame(PresentSurface* surface);
