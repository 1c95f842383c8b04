#include "shell/System.h"

#include <cstdio>
#include <cstdlib>

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "core/Log.h"
#include "core/Window.h"
#include "platform/Desktop.h"
#include "platform/Present.h"

namespace {
// The library is started as version 5.2.3 asks, with the C exit registrar.
constexpr int kLibraryVersion = 0x05020300;

// The window's icon at the sizes a desktop asks for, drawn from the same art as the menu's.
constexpr int kIconSizes[_System::ICON_SIZES] = {16, 32, 48, 64};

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

// A picture shown at a whole scale samples the nearest pixel: every pixel a crisp square.
// Between whole scales nearest sampling makes some rows and columns of pixels wider than
// others (at 1366 x 768 every fifteenth, which crawls as the camera scrolls) and plain smooth
// sampling blurs the pixel art; there the picture is sampled smoothly and shader_scale.glsl
// keeps it sharp.
bool smoothAt(const PictureFit& fit)
{
    return !fit.wholeScale();
}

const char* const kScaleShaderFile = "shader_scale.glsl";
}  // namespace

_System::~_System()
{
    if (display) al_destroy_display(display);
    if (eventQueue) al_destroy_event_queue(eventQueue);
    if (timer) al_destroy_timer(timer);
    if (imgBuffer) al_destroy_bitmap(imgBuffer);
    if (imgBuffer2) al_destroy_bitmap(imgBuffer2);
    if (title) al_destroy_bitmap(title);
    if (windowPicture) al_destroy_bitmap(windowPicture);
    if (scaleShader) al_destroy_shader(scaleShader);
    for (ALLEGRO_BITMAP* icon : windowIcons)
        if (icon) al_destroy_bitmap(icon);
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
    al_set_new_window_title(WINDOW_TITLE);
    const WindowSize size = startWindowSize({startWidth, startHeight}, desktopRoom());
    display = al_create_display(size.width, size.height);
    rendererQueryDone();
    if (!display) writeLog("Failed to create display...", FATAL_DISPLAY);
    presentUsePath(renderPath);
    al_hide_mouse_cursor(display);
    al_set_window_constraints(display, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT, 0, 0);
    al_apply_window_constraints(display, true);
    setWindowIcons();
    if (startFullscreen) setFullscreen(true);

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
    fitToWindow();
}

void _System::setWindowIcons()
{
    // Loaded as plain pictures: the window system copies their pixels and never draws them.
    const int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    int loaded = 0;
    for (int i = 0; i < ICON_SIZES; ++i) {
        char file[40];
        std::snprintf(file, sizeof file, "gfx/app_icon_%d.png", kIconSizes[i]);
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

void _System::fitToWindow()
{
    fit = fitPicture(al_get_display_width(display), al_get_display_height(display));

    // The window's back buffer keeps this transform: everything drawn into the window goes
    // through it, and the picture's own coordinates stay 1280 x 720.
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    al_set_target_bitmap(al_get_backbuffer(display));
    ALLEGRO_TRANSFORM transform;
    al_identity_transform(&transform);
    al_scale_transform(&transform, static_cast<float>(fit.width) / WINDOW_WIDTH,
                       static_cast<float>(fit.height) / WINDOW_HEIGHT);
    al_translate_transform(&transform, static_cast<float>(fit.x), static_cast<float>(fit.y));
    al_use_transform(&transform);
    if (target) al_set_target_bitmap(target);

    const bool smooth = smoothAt(fit);
    if (windowPicture && (fit.unscaled() || smooth != windowPictureSmooth)) {
        al_destroy_bitmap(windowPicture);
        windowPicture = nullptr;
    }
    if (!fit.unscaled() && !windowPicture) {
        const int flags = al_get_new_bitmap_flags();
        al_set_new_bitmap_flags(flags | (smooth ? ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR : 0));
        windowPicture = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
        al_set_new_bitmap_flags(flags);
        windowPictureSmooth = smooth;
        // Without it the picture goes to the window unscaled, in its top-left corner.
        if (!windowPicture) writeLog("Could not create the picture for a scaled window", 0);
    }
    if (smooth && !scaleShaderTried) buildScaleShader();
}

void _System::buildScaleShader()
{
    scaleShaderTried = true;
    scaleShader = al_create_shader(ALLEGRO_SHADER_GLSL);
    const bool built =
        scaleShader &&
        al_attach_shader_source(scaleShader, ALLEGRO_VERTEX_SHADER,
                                al_get_default_shader_source(ALLEGRO_SHADER_GLSL, ALLEGRO_VERTEX_SHADER)) &&
        al_attach_shader_source_file(scaleShader, ALLEGRO_PIXEL_SHADER, kScaleShaderFile) &&
        al_build_shader(scaleShader);
    if (built) return;
    // The game plays on with the picture scaled smoothly.
    writeLog("Could not build shader_scale.glsl: a scaled window is drawn softer", 0);
    if (scaleShader) al_destroy_shader(scaleShader);
    scaleShader = nullptr;
}

void _System::targetWindowPicture()
{
    if (windowPicture) {
        al_set_target_bitmap(windowPicture);
        return;
    }
    targetBackbuffer();
    presentDrawToWindow();
    if (fit.hasBars(al_get_display_width(display), al_get_display_height(display))) {
        // The bars black, and nothing of the picture (a flake half over its edge) on them.
        al_reset_clipping_rectangle();
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_set_clipping_rectangle(fit.x, fit.y, fit.width, fit.height);
    }
}

void _System::showWindowPicture()
{
    if (!windowPicture) return;
    targetBackbuffer();
    presentDrawToWindow();
    al_reset_clipping_rectangle();
    if (fit.hasBars(al_get_display_width(display), al_get_display_height(display)))
        al_clear_to_color(al_map_rgb(0, 0, 0));
    // Copied whole: the picture replaces what the window held.
    int op, source, dest;
    al_get_blender(&op, &source, &dest);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    const bool shaded = windowPictureSmooth && scaleShader;
    if (shaded) {
        al_use_shader(scaleShader);
        const float size[2] = {WINDOW_WIDTH, WINDOW_HEIGHT};
        al_set_shader_float_vector("pictureSize", 2, size, 1);
    }
    al_draw_bitmap(windowPicture, 0, 0, 0);
    // Only this copy is drawn into the window itself while the picture is scaled.
    if (shaded) al_use_shader(nullptr);
    al_set_blender(op, source, dest);
}

void setGameDisplayOptions(RenderPath path)
{
    al_set_new_display_refresh_rate(60);
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_RESIZABLE | ALLEGRO_OPENGL |
                             ALLEGRO_PROGRAMMABLE_PIPELINE);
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

void setGameBitmapOptions()
{
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_CONVERT_BITMAP |
                            ALLEGRO_NO_PRESERVE_TEXTURE);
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
