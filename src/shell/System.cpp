#include "shell/System.h"

#include <cstdlib>

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "core/Log.h"
#include "core/Window.h"

// Start-up and shut-down of the shell object. The window is made in SystemWindow.cpp, its icons
// in SystemIcons.cpp, its fitting in SystemFit.cpp.

namespace {
// The library is started as version 5.2.3 asks, with the C exit registrar.
constexpr int LIBRARY_VERSION = 0x05020300;

// The game font, at the three sizes of fontMain, fontSmall and fontLarge.
const char* const FONT_FILE = "gfx/manaspc.ttf";
constexpr int FONT_MAIN_SIZE = 30;
constexpr int FONT_SMALL_SIZE = 24;
constexpr int FONT_LARGE_SIZE = 34;

ALLEGRO_FONT* loadGameFont(int size)
{
    ALLEGRO_FONT* font = al_load_ttf_font(FONT_FILE, size, ALLEGRO_TTF_MONOCHROME);
    if (!font) writeLog("Unable to load ttf font: gfx/manaspc.ttf", FATAL_FONT);
    return font;
}
}  // namespace

_System::~_System()
{
    if (display) al_destroy_display(display);
    if (eventQueue) al_destroy_event_queue(eventQueue);
    if (timer) al_destroy_timer(timer);
    if (imgBuffer) al_destroy_bitmap(imgBuffer);
    if (title) al_destroy_bitmap(title);
    if (windowPicture) al_destroy_bitmap(windowPicture);
    if (scaleShader) al_destroy_shader(scaleShader);
    for (ALLEGRO_BITMAP* icon : windowIcons)
        if (icon) al_destroy_bitmap(icon);
    // The fonts are left to the library's shut-down, which frees what is still loaded.
    writeLog("System cleaned successfully", 0);
}

bool installLibrary()
{
    return al_install_system(LIBRARY_VERSION, std::atexit) && al_init_image_addon() &&
           al_install_keyboard();
}

void _System::init()
{
    if (!installLibrary()) writeLog("Failed to initialize allegro...", FATAL_LIBRARY);

    createWindow();
    setGameBitmapOptions();

    timer = al_create_timer(GAME_TICK_SECONDS);
    if (!timer) writeLog("Failed to create timer...", FATAL_GAME_TIMER);

    eventQueue = al_create_event_queue();
    if (!eventQueue) writeLog("Failed to create event queue...", FATAL_EVENT_QUEUE);

    al_register_event_source(eventQueue, al_get_timer_event_source(timer));
    al_register_event_source(eventQueue, al_get_keyboard_event_source());
    al_register_event_source(eventQueue, al_get_display_event_source(display));

    al_init_primitives_addon();
    al_init_font_addon();
    al_init_ttf_addon();

    fontMain = loadGameFont(FONT_MAIN_SIZE);
    fontSmall = loadGameFont(FONT_SMALL_SIZE);
    fontLarge = loadGameFont(FONT_LARGE_SIZE);

    imgBuffer = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!imgBuffer) writeLog("Could not create _System::imgBuffer", FATAL_BUFFER);

    shadowColor = al_map_rgb(0, 0, 0);
    fitToWindow();
}

void _System::loadTitle()
{
    if (title) {
        al_destroy_bitmap(title);
        title = nullptr;
    }
    title = al_load_bitmap("gfx/title.png");
    if (!title) writeLog("Error loading gfx/title.png", FATAL_TITLE);
}
