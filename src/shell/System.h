#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "shell/PictureFit.h"

// The application shell: the window, the game timer, the event queue, the fonts, the
// full-window picture the world is drawn into (imgBuffer) and the title picture, plus the fade
// level and countdown that timed screens share. Its work is defined in one file per job:
// System.cpp start-up and shut-down, SystemWindow.cpp the window and full screen,
// SystemIcons.cpp the window's icon, SystemFit.cpp fitting the picture into the window,
// SystemScaleShader.cpp the scaling program, SystemDrawPath.cpp the choice of drawing path,
// SystemBuffers.cpp the frame's targets, SystemText.cpp text, SystemFade.cpp the fade.
class _System {
public:
    bool running = false;
    bool redraw = true;
    // The window's size or mode changed since the last frame: the next frame is drawn as soon
    // as the queue is empty, whatever cancelled the others (a paused game draws few).
    bool windowChanged = false;
    // The player paused the game: ticks change nothing until it is resumed.
    bool paused = false;
    float fade = 0.0f;
    int countdown = 0;
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_EVENT_QUEUE* eventQueue = nullptr;
    ALLEGRO_TIMER* timer = nullptr;
    ALLEGRO_BITMAP* imgBuffer = nullptr;
    ALLEGRO_BITMAP* title = nullptr;
    ALLEGRO_COLOR shadowColor{0, 0, 0, 1};
    ALLEGRO_FONT* fontMain = nullptr;
    ALLEGRO_FONT* fontSmall = nullptr;
    ALLEGRO_FONT* fontLarge = nullptr;
    // The drawing path the window was made for, and the log lines that say why (written once
    // the log has its first line).
    RenderPath renderPath = RenderPath::Hardware;
    std::vector<std::string> renderPathNotes;

    // The window as this run opens it, chosen before init from the settings and the desktop.
    int startWidth = 1280;
    int startHeight = 720;
    bool startFullscreen = false;
    // Where the 1280 x 720 picture lies in the window, and, while the window shows it at
    // another size, the picture drawn whole before it is scaled (null at 1:1, where frames go
    // straight to the window).
    PictureFit fit;
    ALLEGRO_BITMAP* windowPicture = nullptr;
    bool windowPictureSmooth = false;
    // The program that scales the picture between whole scales (shader_scale.glsl); without
    // it the picture is scaled smoothly.
    ALLEGRO_SHADER* scaleShader = nullptr;
    bool scaleShaderTried = false;
    static constexpr int ICON_SIZES = 4;
    ALLEGRO_BITMAP* windowIcons[ICON_SIZES] = {};

    _System() = default;
    virtual ~_System();

    void init();
    // The window, for the drawing path this machine takes, at its start size and mode.
    void createWindow();
    void targetImgBuffer();
    void targetBackbuffer();
    void drawImgBuffer();
    // flags is a float by design: TEXT_CENTRED centres the text on x, 0 starts it there.
    void drawShadowText(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y, float flags,
                        const char* text);
    // The text with a dark outline all round and the shadow below it: readable over anything,
    // white flakes included.
    void drawOutlinedText(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y, float flags,
                          const char* text);
    void drawFade();
    // Darkens the whole target by level (0 to 1) under the standard blending, as a black
    // sheet tinted by that level would.
    void dimWindow(float level);
    void loadTitle();

    // After the window's size changed (and was acknowledged): the transform into it, and the
    // picture the frame is drawn into first when it is shown scaled.
    void fitToWindow();
    // The target of a frame's window part: the window itself at 1:1, the whole picture first
    // otherwise. The transform into the window is in place either way.
    void targetWindowPicture();
    // Ends the window part: a picture drawn whole is scaled into the window, with black bars.
    void showWindowPicture();
    bool isFullscreen() const;
    // True when the window manager was asked to change it.
    bool setFullscreen(bool on);
    void setWindowIcons();
    void buildScaleShader();
    // For the copy of a picture scaled between whole scales: the scaling program made current
    // and told the picture's size. False, with nothing changed, when the copy goes without it.
    bool useScaleShader();
};

// The flags value of drawShadowText and drawOutlinedText that centres the text on x.
constexpr float TEXT_CENTRED = ALLEGRO_ALIGN_CENTRE;
// And the one that ends the text at x (Allegro's ALLEGRO_ALIGN_RIGHT, 2).
constexpr float TEXT_RIGHT = ALLEGRO_ALIGN_RIGHT;

// The window's title.
constexpr const char* WINDOW_TITLE = "Silent Santa";

// The window the game asks for: refresh rate, OpenGL with shaders, and the suggested
// multisampling, acceleration, vertical retrace and any-size textures. For the next display.
// The software path asks for no multisampling.
void setGameDisplayOptions(RenderPath path);
// The library with the parts the window needs (pictures, the keyboard); false when it failed.
bool installLibrary();
// The pictures the game makes once its window is there: in video memory, pictures loaded
// before converted to it, nothing kept across a lost context. For the next bitmaps.
void setGameBitmapOptions();

// The environment variable that forces a drawing path: "software" or "hardware".
constexpr const char* RENDERER_VARIABLE = "SILENT_SANTA_RENDERER";

struct RenderPathChoice {
    RenderPath path = RenderPath::Hardware;
    std::vector<std::string> notes;  // for the log, the last one naming the path taken
};
// The path for a window: the one `forced` names (the variable's value, or null when unset),
// otherwise software exactly when the renderer says it is not accelerated. `ask` is called
// only when the renderer must be asked.
RenderPathChoice chooseRenderPath(const char* forced, RendererFacts (*ask)());
// The same for this process: its environment, and the real renderer when it must be asked.
RenderPathChoice chooseRenderPathForThisMachine();

// Seconds per game tick: a hair longer than 1/60 s.
constexpr double GAME_TICK_SECONDS = 1.0 / 60 + 0.0001;

// The countdowns of the timed screens, in ticks (about 3.4, 5.0 and 10.1 s): a message after
// an alarm, a fall or a fed dolphin; the end of a game lost; the victory.
constexpr int MESSAGE_COUNTDOWN = 200;
constexpr int GAME_OVER_COUNTDOWN = 300;
constexpr int VICTORY_COUNTDOWN = 600;

// The fade level's steps per tick: the world fades in from black (and darkens while Santa
// freezes) in 200 ticks, and fades out after an alarm in 100.
constexpr float FADE_IN_STEP = 0.005f;
constexpr float FADE_OUT_STEP = 0.01f;
