#pragma once

#include <string>

// Which way frames are made on this machine. A GPU gets the window the game has always asked
// for: multisampled, drawn into both of its buffers. A software renderer (Mesa's llvmpipe,
// softpipe or swrast) pays on the CPU for every sample and for every pixel it pushes to the
// X server, and a 2D picture gains nothing from either, so there the window has one sample
// and is drawn into its back buffer only, shown by the buffer swap.
enum class RenderPath { Hardware, Software };

// What the X server's OpenGL says about the renderer a window would get.
struct RendererFacts {
    bool known = false;       // whether it answered at all
    bool accelerated = true;  // meaningful only when known
    std::string name;         // e.g. "llvmpipe (LLVM 15.0.6, 256 bits)", when known
};

// Asks before any window exists (GLX_MESA_query_renderer). The connection it opens is kept
// until rendererQueryDone(), so that the window made meanwhile finds the renderer's driver
// already loaded instead of loading it a second time.
RendererFacts queryRenderer();
void rendererQueryDone();
