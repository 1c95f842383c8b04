#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>

#include "core/Log.h"

namespace {

// Xlib ends the process itself if this returns, so it never does.
int onDisplayLost(Display*)
{
    writeFatalAndEndNow("Lost the connection to the display", FATAL_DISPLAY_LOST);
}

}  // namespace

void watchDisplayLoss()
{
    XSetIOErrorHandler(onDisplayLost);
}
