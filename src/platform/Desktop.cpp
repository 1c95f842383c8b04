/*
 * Reads the window manager's work area for the current desktop from root-window properties, over
 * an X connection opened and closed within the call. rootCardinals fetches exactly want 32-bit
 * CARDINAL values starting offset values into a property; desktopWorkArea reads the desktop
 * number, then that desktop's four values (x, y, width, height).
 */
#include "platform/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// One CARDINAL property of the root window: its values, or none.
bool rootCardinals(Display* x, const char* name, unsigned long* values, unsigned long want,
                   unsigned long offset)
{
    // With only-if-exists set, an atom nobody has interned comes back None, so no such property
    // can be present.
    const Atom atom = XInternAtom(x, name, True);
    if (atom == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x, DefaultRootWindow(x), atom, static_cast<long>(offset),
                                          static_cast<long>(want), False, XA_CARDINAL, &type,
                                          &format, &count, &after, &data);
    // A property holding fewer values than asked is refused whole rather than read in part.
    const bool ok = status == Success && data && type == XA_CARDINAL && format == 32 && count == want;
    if (ok) {
        // Format 32 comes as longs, whatever their size.
        const long* longs = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < want; ++i) values[i] = static_cast<unsigned long>(longs[i]);
    }
    if (data) XFree(data);
    return ok;
}

}  // namespace

bool desktopWorkArea(int* width, int* height)
{
    Display* x = XOpenDisplay(nullptr);
    if (!x) return false;
    unsigned long desktop = 0;
    if (!rootCardinals(x, "_NET_CURRENT_DESKTOP", &desktop, 1, 0)) desktop = 0;
    unsigned long area[4] = {0, 0, 0, 0};
    // The offset counts 32-bit values: desktop 2 reads values 8 to 11.
    bool ok = rootCardinals(x, "_NET_WORKAREA", area, 4, desktop * 4);
    // Falls back to the first desktop's entry when the list is too short for the current one.
    if (!ok && desktop != 0) ok = rootCardinals(x, "_NET_WORKAREA", area, 4, 0);
    XCloseDisplay(x);
    if (!ok || area[2] == 0 || area[3] == 0) return false;
    *width = static_cast<int>(area[2]);
    *height = static_cast<int>(area[3]);
    return true;
}
