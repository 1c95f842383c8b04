#include "shell/System.h"

#include <cstdlib>

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "platform/Present.h"
#include "shell/Log.h"
#include "shell/Window.h"

namespace {
// The library is started as version 5.2.3 asks, with the C exit registrar.
constexpr int kLibraryVersion = 0x05020300;
}

_System::~_System()
{
    if (display) al_destroy_display(display);
    if (eventQueue) al_destroy_event_queue(eventQueue);
    if (timer) al_destroy_timer(timer);
    if (imgBuffer) al_destroy_bitmap(imgBuffer);
    if (imgBuffer2) al_destroy_bitmap(imgBuffer2);
    if (title) al_destroy_bitmap(title);
    // The fonts are left to the library's shut-down, which frees what is still loaded.
    writeLog("System cleaned successfully", 0);
}

void _System::init()
{
    if (!al_install_system(kLibraryVersion, std::atexit) || !al_init_image_addon() ||
        !al_install_keyboard()) {
        writeLog("Failed to initialize allegro...", FATAL_LIBRARY);
    }

    RenderPathChoice choice = chooseRenderPathForThisMachine();
    renderPath = choice.path;
    renderPathNotes = std::move(choice.notes);
    setGameDisplayOptions(renderPath);
    display = al_create_display(WINDOW_WIDTH, WINDOW_HEIGHT);
    rendererQueryDone();
    if (!display) writeLog("Failed to create display...", FATAL_DISPLAY);
    presentUsePath(renderPath);
    al_hide_mouse_cursor(display);

    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_CONVERT_BITMAP |
                            ALLEGRO_NO_PRESERVE_TEXTURE);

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

    fontMain = al_load_ttf_font("gfx/manaspc.ttf", 30, ALLEGRO_TTF_MONOCHROME);
    if (!fontMain) writeLog("Unable to load ttf font: gfx/manaspc.ttf", FATAL_FONT);
    fontSmall = al_load_ttf_font("gfx/manaspc.ttf", 24, ALLEGRO_TTF_MONOCHROME);
    if (!fontSmall) writeLog("Unable to load ttf font: gfx/manaspc.ttf", FATAL_FONT);
    fontLarge = al_load_ttf_font("gfx/manaspc.ttf", 34, ALLEGRO_TTF_MONOCHROME);
    if (!fontLarge) writeLog("Unable to load ttf font: gfx/manaspc.ttf", FATAL_FONT);

    imgBuffer = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!imgBuffer) writeLog("Could not create _System::imgBuffer", FATAL_BUFFER);
    imgBuffer2 = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!imgBuffer2) writeLog("Could not create _System::imgBuffer2", FATAL_BUFFER);

    al_set_target_bitmap(imgBuffer2);
    al_clear_to_color(al_map_rgb(0, 0, 0));

    shadowColor = al_map_rgb(0, 0, 0);
}

void setGameDisplayOptions(RenderPath path)
{
    al_set_new_display_refresh_rate(60);
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_OPENGL | ALLEGRO_PROGRAMMABLE_PIPELINE);
    if (path == RenderPath::Hardware) {
        al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 1, ALLEGRO_SUGGEST);
        al_set_new_display_option(ALLEGRO_SAMPLES, 16, ALLEGRO_SUGGEST);
    } else {
        // No multisampling asked for, not even by an earlier window of this thread.
        al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 0, ALLEGRO_DONTCARE);
        al_set_new_display_option(ALLEGRO_SAMPLES, 0, ALLEGRO_DONTCARE);
    }
    al_set_new_display_option(ALLEGRO_RENDER_METHOD, 1, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_VSYNC, 1, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_SUPPORT_NPOT_BITMAP, 1, ALLEGRO_SUGGEST);
}

namespace {

const char* const kPathWords[] = {"hardware", "software"};

std::string pathLine(RenderPath path, const std::string& why)
{
    const bool software = path == RenderPath::Software;
    return std::string("Drawing path: ") + kPathWords[software ? 1 : 0] + " (" + why + "): " +
           (software ? "one sample, back buffer only" : "multisampled, front and back buffers");
}

}  // namespace

RenderPathChoice chooseRenderPath(const char* forced, RendererFacts (*ask)())
{
    RenderPathChoice choice;
    const std::string value = forced ? forced : "";
    const std::string variable = RENDERER_VARIABLE;
    for (RenderPath path : {RenderPath::Hardware, RenderPath::Software}) {
        if (value == kPathWords[path == RenderPath::Software ? 1 : 0]) {
            choice.path = path;
            choice.notes.push_back(pathLine(path, variable + "=" + value));
            return choice;
        }
    }
    if (!value.empty()) {
        choice.notes.push_back(variable + "=" + value +
                               " is neither software nor hardware; asking the renderer");
    }
    const RendererFacts facts = ask();
    if (!facts.known) {
        choice.notes.push_back(pathLine(choice.path, "the renderer does not say whether it is accelerated"));
        return choice;
    }
    choice.path = facts.accelerated ? RenderPath::Hardware : RenderPath::Software;
    const std::string name = facts.name.empty() ? "the renderer" : facts.name;
    choice.notes.push_back(
        pathLine(choice.path, name + (facts.accelerated ? ", accelerated" : ", not accelerated")));
    return choice;
}

RenderPathChoice chooseRenderPathForThisMachine()
{
    return chooseRenderPath(std::getenv(RENDERER_VARIABLE), queryRenderer);
}

void _System::targetImgBuffer()
{
    al_set_target_bitmap(imgBuffer);
}

void _System::targetImgBuffer2()
{
    al_set_target_bitmap(imgBuffer2);
}

void _System::targetBackbuffer()
{
    al_set_target_bitmap(al_get_backbuffer(display));
}

void _System::drawImgBuffer()
{
    // Every pixel of the window is written whole: the world picture keeps an alpha below 1
    // where prints were laid on the ground, and blending would let the last frame show there.
    ALLEGRO_STATE blending;
    al_store_state(&blending, ALLEGRO_STATE_BLENDER);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    al_draw_bitmap(imgBuffer, 0, 0, 0);
    al_restore_state(&blending);
}

void _System::drawImgBuffer2()
{
    al_draw_bitmap(imgBuffer2, 0, 0, 0);
}

void _System::drawShadowText(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y,
                             float flags, const char* text)
{
    const int alignment = static_cast<int>(flags);
    al_draw_text(font, shadowColor, x, y + 2, alignment, text);
    al_draw_text(font, color, x, y, alignment, text);
}

void _System::drawOutlinedText(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y,
                               float flags, const char* text)
{
    constexpr int kOutline = 1;
    const int alignment = static_cast<int>(flags);
    al_hold_bitmap_drawing(true);
    al_draw_text(font, shadowColor, x, y + 2, alignment, text);
    for (int dy = -kOutline; dy <= kOutline; ++dy)
        for (int dx = -kOutline; dx <= kOutline; ++dx)
            if (dx || dy) al_draw_text(font, shadowColor, x + dx, y + dy, alignment, text);
    al_hold_bitmap_drawing(false);
    al_draw_text(font, color, x, y, alignment, text);
}

void _System::drawFade()
{
    // Levels above 1 are plain black: the freezing screen keeps raising the level past 1, and
    // a software blender would not clamp an alpha above 1 by itself.
    const float level = fade > 1.0f ? 1.0f : fade;
    dimWindow(level);
}

void _System::dimWindow(float level)
{
    // What the black sheet imgBuffer2 tinted by the level leaves, (0, 0, 0, level) at every
    // pixel, without reading a full-window picture to get it.
    al_draw_filled_rectangle(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, al_map_rgba_f(0, 0, 0, level));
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
