#include "shell/System.h"

#include "core/Log.h"
#include "core/Window.h"
#include "platform/Desktop.h"
#include "platform/DisplayStart.h"
#include "platform/Present.h"

// The game's window: the options it is asked for, its size on this desktop, and full screen.

namespace {
constexpr int REFRESH_RATE = 60;
// The multisampling the hardware path suggests.
constexpr int HARDWARE_SAMPLES = 16;

// The room a new window's inside has: the desktop's work area less a frame, or the whole
// screen when no window manager says (and none frames the window); 0 x 0 when neither is known.
WindowSize desktopRoom()
{
    WindowSize room;
    if (desktopWorkArea(&room.width, &room.height))
        return {room.width - WINDOW_FRAME_ALLOWANCE_WIDTH, room.height - WINDOW_FRAME_ALLOWANCE_HEIGHT};
    ALLEGRO_MONITOR_INFO monitor;
    if (al_get_num_video_adapters() > 0 && al_get_monitor_info(0, &monitor))
        return {monitor.x2 - monitor.x1, monitor.y2 - monitor.y1};
    return {};
}

// A busy X server can drop a connection made just as another client leaves (seen with many
// programs starting and ending at once). The library keeps the connection it made at start-up,
// dropped or not, so a second try needs the library started afresh, with the options again.
RenderPath pathOfThisWindow = RenderPath::Hardware;

void startLibraryAgain(double seconds)
{
    al_rest(seconds);
    al_uninstall_system();
    if (!installLibrary()) writeLog("Failed to initialize allegro...", FATAL_LIBRARY);
    setGameDisplayOptions(pathOfThisWindow);
    al_set_new_window_title(WINDOW_TITLE);
}
}  // namespace

void _System::createWindow()
{
    RenderPathChoice choice = chooseRenderPathForThisMachine();
    renderPath = choice.path;
    renderPathNotes = std::move(choice.notes);
    setGameDisplayOptions(renderPath);
    al_set_new_window_title(WINDOW_TITLE);
    const WindowSize size = startWindowSize({startWidth, startHeight}, desktopRoom());
    pathOfThisWindow = renderPath;
    display = createDisplayTryingAgain(size.width, size.height, al_create_display,
                                       startLibraryAgain);
    rendererQueryDone();
    if (!display) writeLog("Failed to create display...", FATAL_DISPLAY);
    presentUsePath(renderPath);
    al_hide_mouse_cursor(display);
    al_set_window_constraints(display, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, 0, 0);
    al_apply_window_constraints(display, true);
    setWindowIcons();
    if (startFullscreen) setFullscreen(true);
}

bool _System::isFullscreen() const
{
    return display && (al_get_display_flags(display) & ALLEGRO_FULLSCREEN_WINDOW);
}

bool _System::setFullscreen(bool on)
{
    if (!display || isFullscreen() == on) return false;
    // A window the size of the desktop, over everything: the screen's mode is left alone.
    return al_set_display_flag(display, ALLEGRO_FULLSCREEN_WINDOW, on);
}

void setGameDisplayOptions(RenderPath path)
{
    al_set_new_display_refresh_rate(REFRESH_RATE);
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_RESIZABLE | ALLEGRO_OPENGL |
                             ALLEGRO_PROGRAMMABLE_PIPELINE);
    if (path == RenderPath::Hardware) {
        al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 1, ALLEGRO_SUGGEST);
        al_set_new_display_option(ALLEGRO_SAMPLES, HARDWARE_SAMPLES, ALLEGRO_SUGGEST);
    } else {
        // No multisampling asked for, not even by an earlier window of this thread.
        al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 0, ALLEGRO_DONTCARE);
        al_set_new_display_option(ALLEGRO_SAMPLES, 0, ALLEGRO_DONTCARE);
    }
    al_set_new_display_option(ALLEGRO_RENDER_METHOD, 1, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_VSYNC, 1, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_SUPPORT_NPOT_BITMAP, 1, ALLEGRO_SUGGEST);
}

void setGameBitmapOptions()
{
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_CONVERT_BITMAP |
                            ALLEGRO_NO_PRESERVE_TEXTURE);
}
