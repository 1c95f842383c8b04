#include "shell/System.h"

#include <cstdio>

#include "core/Log.h"

namespace {
// The window's icon at the sizes a desktop asks for, drawn from the same art as the menu's.
constexpr int ICON_PIXELS[_System::ICON_SIZES] = {16, 32, 48, 64};
}  // namespace

void _System::setWindowIcons()
{
    // Loaded as plain pictures: the window system copies their pixels and never draws them.
    const int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    int loaded = 0;
    for (int i = 0; i < ICON_SIZES; ++i) {
        char file[40];
        std::snprintf(file, sizeof file, "gfx/app_icon_%d.png", ICON_PIXELS[i]);
        windowIcons[i] = al_load_bitmap(file);
        if (windowIcons[i]) ++loaded;
    }
    al_set_new_bitmap_flags(flags);
    // The game plays as well without its icon; the desktop then shows its own.
    if (loaded < ICON_SIZES) writeLog("Window icon: a picture gfx/app_icon_*.png is missing", 0);
    ALLEGRO_BITMAP* present[ICON_SIZES];
    int n = 0;
    for (ALLEGRO_BITMAP* icon : windowIcons)
        if (icon) present[n++] = icon;
    if (n > 0) al_set_display_icons(display, n, present);
}
