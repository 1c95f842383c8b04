/*
 * Asks GLX, before any window exists, whether the screen's renderer is accelerated and what its
 * device string is. queryRenderer closes any earlier connection, then opens one and leaves it open
 * in queryConnection on every return path, so rendererQueryDone must follow to close it. The facts
 * keep their defaults (known false) without a display, without the extension, or when the integer
 * query fails.
 */
#include "platform/Renderer.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

// The connection of the last query, open until the window exists.
Display* queryConnection = nullptr;

// Matches whole space-separated names only: "GLX_A" in "GLX_AB GLX_A" fails its end test at the
// first hit, and the search resumes past it to the second. A null list gives false.
bool hasExtension(const char* list, const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)); at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

RendererFacts queryRenderer()
{
    RendererFacts facts;
    // A repeated query closes the previous connection first.
    rendererQueryDone();
    queryConnection = XOpenDisplay(nullptr);
    if (!queryConnection) return facts;
    const int screen = DefaultScreen(queryConnection);
    // Loads the screen's driver: the cost of the question, most of which the window then saves.
    const char* extensions = glXQueryExtensionsString(queryConnection, screen);
    if (!hasExtension(extensions, "GLX_MESA_query_renderer")) return facts;
    const auto queryInteger = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    const auto queryString = reinterpret_cast<PFNGLXQUERYRENDERERSTRINGMESAPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererStringMESA")));
    // Renderer 0 of the screen; a failed query returns false, leaving the facts unknown.
    unsigned int accelerated = 1;
    if (!queryInteger ||
        !queryInteger(queryConnection, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated))
        return facts;
    facts.known = true;
    facts.accelerated = accelerated != 0;
    // The device string is optional: a missing function or a null answer leaves name empty while
    // known is true.
    const char* name =
        queryString ? queryString(queryConnection, screen, 0, GLX_RENDERER_DEVICE_ID_MESA) : nullptr;
    if (name) facts.name = name;
    return facts;
}

void rendererQueryDone()
{
    if (queryConnection) XCloseDisplay(queryConnection);
    queryConnection = nullptr;
}
