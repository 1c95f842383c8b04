#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_x.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "platform/Present.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/GameHarness.h"
#include "support/GameRunner.h"

using namespace testsupport;

namespace {

// --- The choice -----------------------------------------------------------------------------

int asked = 0;
RendererFacts answer;
RendererFacts ask()
{
    ++asked;
    return answer;
}

RendererFacts facts(bool known, bool accelerated, const char* name)
{
    RendererFacts f;
    f.known = known;
    f.accelerated = accelerated;
    f.name = name;
    return f;
}

TEST(RenderPathChoice, TheVariableDecidesOtherwiseTheRendererDoes)
{
    const char* const soft = "Drawing path: software";
    const char* const hard = "Drawing path: hardware";
    struct Case {
        const char* variable;       // null: unset
        RendererFacts renderer;     // what the renderer would answer
        RenderPath path;
        bool asks;
        std::vector<std::string> notes;  // each note must start with its entry
    };
    const RendererFacts llvmpipe = facts(true, false, "llvmpipe (LLVM 15.0.6, 256 bits)");
    const RendererFacts card = facts(true, true, "a graphics card");
    const RendererFacts silent = facts(false, true, "");
    const Case cases[] = {
        // Forced either way, the renderer is not even asked.
        {"software", card, RenderPath::Software, false,
         {std::string(soft) + " (SILENT_SANTA_RENDERER=software)"}},
        {"hardware", llvmpipe, RenderPath::Hardware, false,
         {std::string(hard) + " (SILENT_SANTA_RENDERER=hardware)"}},
        // Unset or empty: the renderer decides, and is named.
        {nullptr, llvmpipe, RenderPath::Software, true,
         {std::string(soft) + " (llvmpipe (LLVM 15.0.6, 256 bits), not accelerated)"}},
        {"", card, RenderPath::Hardware, true, {std::string(hard) + " (a graphics card, accelerated)"}},
        // A renderer that cannot say keeps the window the game has always made.
        {nullptr, silent, RenderPath::Hardware, true, {hard}},
        // Anything else is named in the log, then the renderer decides.
        {"Software", llvmpipe, RenderPath::Software, true,
         {"SILENT_SANTA_RENDERER=Software is neither software nor hardware", soft}},
        {"gpu", card, RenderPath::Hardware, true,
         {"SILENT_SANTA_RENDERER=gpu is neither software nor hardware", hard}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "(unset)");
        asked = 0;
        answer = c.renderer;
        const RenderPathChoice choice = chooseRenderPath(c.variable, ask);
        EXPECT_EQ(choice.path, c.path);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        ASSERT_EQ(choice.notes.size(), c.notes.size());
        for (size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_EQ(choice.notes[i].rfind(c.notes[i], 0), 0u) << choice.notes[i];
    }
}

// --- The window and the frame of each path ----------------------------------------------------

struct PathCase {
    const char* variable;
    RenderPath path;
    bool multisampleAsked;
    const char* drawToWindow;  // what drawing into the window records
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.variable; }

const PathCase kPaths[] = {
    {"hardware", RenderPath::Hardware, true, "draw front and back"},
    {"software", RenderPath::Software, false, "draw back"},
};

// What each path asks of the library for its window: everything the game has always asked,
// less the multisampling on the software path, even after a window that asked for it.
TEST(RenderPathOptions, EachPathAsksForItsWindow)
{
    ASSERT_TRUE(al_init());
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.variable);
        setGameDisplayOptions(c.path);
        int importance = 0;
        const int sampleBuffers = al_get_new_display_option(ALLEGRO_SAMPLE_BUFFERS, &importance);
        EXPECT_EQ(importance, c.multisampleAsked ? ALLEGRO_SUGGEST : ALLEGRO_DONTCARE);
        EXPECT_EQ(sampleBuffers, c.multisampleAsked ? 1 : 0);
        const int samples = al_get_new_display_option(ALLEGRO_SAMPLES, &importance);
        EXPECT_EQ(importance, c.multisampleAsked ? ALLEGRO_SUGGEST : ALLEGRO_DONTCARE);
        EXPECT_EQ(samples, c.multisampleAsked ? 16 : 0);
        for (int option : {ALLEGRO_RENDER_METHOD, ALLEGRO_VSYNC, ALLEGRO_SUPPORT_NPOT_BITMAP}) {
            EXPECT_EQ(al_get_new_display_option(option, &importance), 1) << option;
            EXPECT_EQ(importance, ALLEGRO_SUGGEST) << option;
        }
        // Resizable on both paths: a window of any size shows the picture scaled.
        EXPECT_EQ(al_get_new_display_flags(),
                  ALLEGRO_WINDOWED | ALLEGRO_RESIZABLE | ALLEGRO_OPENGL | ALLEGRO_PROGRAMMABLE_PIPELINE);
        EXPECT_EQ(al_get_new_display_refresh_rate(), 60);
    }
    al_uninstall_system();
}

class ForcedPath : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override
    {
        setenv(RENDERER_VARIABLE, GetParam().variable, 1);
        game_ = std::make_unique<GameHarness>();
    }
    void TearDown() override
    {
        presentRecordInto(nullptr);
        game_.reset();
        unsetenv(RENDERER_VARIABLE);
    }
    std::unique_ptr<GameHarness> game_;
};

TEST_P(ForcedPath, GetsItsWindowAndSaysSo)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(gSystem->renderPath, c.path);
    EXPECT_EQ(presentPath(), c.path);
    // The software path's window has no sample buffer (the hardware path's has one here, on a
    // renderer that grants the request, but that is the renderer's to say).
    if (!c.multisampleAsked) {
        EXPECT_EQ(al_get_display_option(gSystem->display, ALLEGRO_SAMPLE_BUFFERS), 0);
    }
    // The log's second line names the path and why.
    const std::vector<std::string> log = readLines(game_->folder() + "/GameLog.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Log:  Application started");
    EXPECT_EQ(log[1].rfind(std::string("Log:  Drawing path: ") + c.variable + " (SILENT_SANTA_RENDERER=", 0), 0u)
        << log[1];
}

TEST_P(ForcedPath, DrawsEachFrameIntoItsBuffers)
{
    const PathCase& c = GetParam();
    std::vector<std::string> record;
    presentRecordInto(&record);
    gameState = STATE_PLAYING;
    game_->tick();
    composeFrame();
    const std::vector<std::string> frame = {"draw nowhere", c.drawToWindow, "swap", "draw nowhere",
                                            "finish"};
    EXPECT_EQ(record, frame);

    record.clear();
    composeStartScreenFrame();
    EXPECT_EQ(record, frame);
}

INSTANTIATE_TEST_SUITE_P(Paths, ForcedPath, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.variable);
                         });

// --- The plain program ---------------------------------------------------------------------------

std::vector<unsigned char> backBuffer()
{
    std::vector<unsigned char> pixels;
    ALLEGRO_BITMAP* back = al_get_backbuffer(gSystem->display);
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < 720; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(region->data) + y * region->pitch;
        pixels.insert(pixels.end(), row, row + 4 * 1280);
    }
    al_unlock_bitmap(back);
    return pixels;
}

// Everything not lit and not a footprint (the ground, the characters, the snow, the HUD, the
// fade, the messages, the start screen) is drawn with the plain program; it must leave the
// very pixels the library's own program leaves.
TEST(PlainProgram, DrawsWhatTheLibrarysOwnProgramDraws)
{
    GameHarness game;
    gameState = STATE_PLAYING;
    game.placeSantaAtWorld(1100, 700);
    game.keyDown(ALLEGRO_KEY_RIGHT);
    game.ticks(40);
    gSanta->radar = 0.4;
    while (gSnowflakeSystem->count() < 1050) {
        gSnowflakeSystem->flakes.push_back(new _Snowflake(static_cast<float>(std::rand() % 1280),
                                                          static_cast<float>(std::rand() % 720),
                                                          static_cast<float>(std::rand() % 16 + 4)));
    }
    gameState = STATE_CAUGHT_SEEN;  // a message over the fade
    gSystem->fade = 0.4f;
    ALLEGRO_SHADER* const plain = gShaderSystem->shaderPlain;
    ASSERT_NE(plain, nullptr);
    auto frames = [&](ALLEGRO_SHADER* program) {
        gShaderSystem->shaderPlain = program;
        // Twice: each target keeps the program it was last drawn with.
        drawFrame();
        drawFrame();
        std::vector<unsigned char> pixels = backBuffer();
        presentDrawNowhere();
        gSystem->targetBackbuffer();
        presentDrawToWindow();
        gShaderSystem->useNoShader();
        drawStartScreen();
        drawStartScreen();
        const std::vector<unsigned char> start = backBuffer();
        pixels.insert(pixels.end(), start.begin(), start.end());
        return pixels;
    };
    const std::vector<unsigned char> library = frames(nullptr);
    const std::vector<unsigned char> ours = frames(plain);
    gShaderSystem->shaderPlain = plain;
    ASSERT_EQ(ours.size(), library.size());
    size_t differing = 0;
    for (size_t i = 0; i < ours.size(); i += 4)
        if (std::memcmp(&ours[i], &library[i], 3) != 0) ++differing;
    EXPECT_EQ(differing, 0u);
    // The frames are busy enough to show a difference: snow, prints, text.
    size_t colours = 0;
    for (size_t i = 4; i < 1280 * 720 * 4; i += 4) colours += std::memcmp(&ours[i], &ours[i - 4], 3) != 0;
    EXPECT_GT(colours, 100000u);
}

// --- The two paths' pictures --------------------------------------------------------------------

constexpr int kFlakes = 1050;  // heavy snow

struct Frame {
    std::vector<unsigned char> rgb;  // WINDOW_WIDTH x WINDOW_HEIGHT, top row first
    std::vector<float> flakes;       // x, y, edge of each flake drawn
    int sampleBuffers = -1;          // what the window got
};

// The same state on either path: Santa walking on snow with prints behind him, a penguin
// near, heavy snow, the radar half full. The frame is composed and shown as the game does it,
// then read back from the X server: what the player sees, multisampling resolved.
void composeInChild(const char* variable, const std::string& screen, const std::string& file)
{
    setenv(RENDERER_VARIABLE, variable, 1);
    setenv("DISPLAY", screen.c_str(), 1);
    GameHarness game;
    // The same sequence from here on whatever the start-up drew from rand() on either path
    // (the two windows differ, and so may what the libraries under them take).
    std::srand(1);
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    game.placeSantaAtWorld(1100, 700);
    game.keyDown(ALLEGRO_KEY_RIGHT);
    game.ticks(40);
    game.keyUp(ALLEGRO_KEY_RIGHT);
    game.ticks(2);
    gSanta->radar = 0.5;
    std::srand(5);
    while (gSnowflakeSystem->count() < kFlakes) {
        gSnowflakeSystem->flakes.push_back(new _Snowflake(static_cast<float>(std::rand() % 1300 - 10),
                                                          static_cast<float>(std::rand() % 740 - 10),
                                                          static_cast<float>(std::rand() % 16 + 4)));
    }
    composeFrame();

    Display* x = XOpenDisplay(screen.c_str());
    if (!x) return;
    // The swap is on the game's own connection: wait until the server shows the same picture
    // twice running.
    const Window window = al_get_x_window_id(gSystem->display);
    std::string bytes, last;
    for (int attempt = 0; attempt < 20 && (bytes.empty() || bytes != last); ++attempt) {
        last = bytes;
        sleepSeconds(0.05);
        XImage* image = XGetImage(x, window, 0, 0, 1280, 720, AllPlanes, ZPixmap);
        if (!image) continue;
        bytes.clear();
        for (int y = 0; y < 720; ++y)
            for (int px = 0; px < 1280; ++px) {
                const unsigned long pixel = XGetPixel(image, px, y);
                bytes += static_cast<char>((pixel >> 16) & 0xff);
                bytes += static_cast<char>((pixel >> 8) & 0xff);
                bytes += static_cast<char>(pixel & 0xff);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    std::string flakes;
    for (const _Snowflake* f : gSnowflakeSystem->flakes) {
        const float edge = 2 * f->size + gSnowflakeSystem->sizeBonus;
        char line[96];
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", f->x, f->y, edge);
        flakes += line;
    }
    writeFile(file, bytes);
    writeFile(file + ".flakes", flakes);
    writeFile(file + ".samples",
              std::to_string(al_get_display_option(gSystem->display, ALLEGRO_SAMPLE_BUFFERS)));
}

Frame composedOn(const char* variable, const std::string& screen, const std::string& folder)
{
    const std::string file = folder + "/" + variable;
    const ChildResult done = runInChild([&] { composeInChild(variable, screen, file); }, 120);
    Frame frame;
    if (!done.exited || done.status != 0) return frame;
    frame.sampleBuffers = std::atoi(readFile(file + ".samples").c_str());
    const std::string bytes = readFile(file);
    frame.rgb.assign(bytes.begin(), bytes.end());
    for (const std::string& line : readLines(file + ".flakes")) {
        float x, y, edge;
        if (std::sscanf(line.c_str(), "%f %f %f", &x, &y, &edge) == 3) {
            frame.flakes.insert(frame.flakes.end(), {x, y, edge});
        }
    }
    return frame;
}

// Whether the pixel's square is crossed by the border of a flake's square, the only place
// where covering part of a pixel (what multisampling measures) can differ from covering its
// centre.
bool onAFlakeBorder(const std::vector<float>& flakes, int px, int py)
{
    for (size_t i = 0; i + 2 < flakes.size(); i += 3) {
        const float x0 = flakes[i], y0 = flakes[i + 1], x1 = x0 + flakes[i + 2], y1 = y0 + flakes[i + 2];
        const bool overlaps = px + 1 > x0 && px < x1 && py + 1 > y0 && py < y1;
        const bool inside = px >= x0 && px + 1 <= x1 && py >= y0 && py + 1 <= y1;
        if (overlaps && !inside) return true;
    }
    return false;
}

TEST(RenderPathPictures, TheSoftwarePathShowsWhatTheHardwarePathShowsButAtFlakeBorders)
{
    const std::string folder = makeTempFolder("paths");
    ASSERT_FALSE(folder.empty());
    PrivateDisplay screen;  // no other window can cover the game's
    ASSERT_TRUE(screen.ready());
    const Frame hardware = composedOn("hardware", screen.name(), folder);
    const Frame software = composedOn("software", screen.name(), folder);
    ASSERT_EQ(hardware.rgb.size(), 1280u * 720 * 3);
    ASSERT_EQ(software.rgb.size(), hardware.rgb.size());
    ASSERT_EQ(software.flakes, hardware.flakes) << "the two children composed different states";
    ASSERT_GT(hardware.flakes.size(), 3u * 1000);

    int differing = 0, elsewhere = 0, largest = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const size_t at = (static_cast<size_t>(y) * 1280 + x) * 3;
            int diff = 0;
            for (int k = 0; k < 3; ++k) diff = std::max(diff, std::abs(hardware.rgb[at + k] - software.rgb[at + k]));
            if (diff == 0) continue;
            ++differing;
            largest = std::max(largest, diff);
            if (!onAFlakeBorder(hardware.flakes, x, y)) {
                if (++elsewhere <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs by " << diff;
            }
        }
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(software.sampleBuffers, 0);
    // Multisampling could change only the pixels a flake's square crosses, and the flake
    // picture's outer ring is transparent, so in fact none differs; the figure is reported.
    std::printf("hardware path: %d sample buffer(s); pixels that differ: %d of %d, %d of them off "
                "the flakes' borders, by at most %d levels\n",
                hardware.sampleBuffers, differing, 1280 * 720, elsewhere, largest);
    removeFolder(folder);
}

}  // namespace
