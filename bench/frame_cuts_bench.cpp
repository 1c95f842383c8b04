// The cuts made to the frame's pixel work, each measured beside the way it was drawn before, in
// one run, on a busy frame of the real game: heavy snow (1050 flakes), night, Santa's prints, a
// penguin near. Each pass is drawn alone into the window, drained, in alternating rounds, and
// the median of each side and of the rounds' ratios is printed, with wall and process CPU time
// (the renderer's threads included). The two sides' pictures are compared pixel by pixel.
//
//   snow:   the whole 16 x 15 flake picture scaled (before) / only its non-transparent part
//   dim:    a full-window black sheet tinted by the level (before) / a filled black rectangle
//   light:  the lit copy with all 12 light slots (before) / with the fewest the frame needs
//           (now) / the same copy with the plain program (what the lighting arithmetic
//           costs) / lighting programs with 4 and 8 slots, and a uniform test around groups
//           (costs only: their pictures are not compared)
//
// Run from the run folder:  frame_cuts_bench [rounds] [passes a round]   (default 15, 10)
#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "platform/Present.h"
#include "santa/Santa.h"
#include "world/Map.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"

using namespace testsupport;

namespace {

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The window as it stands before each pass: the lit world.
void litWorld()
{
    gSystem->targetBackbuffer();
    presentDrawToWindow();
    gShaderSystem->useForLightPass();
    gSystem->drawImgBuffer();
    gShaderSystem->useNoShader();
}

// The snow as it was drawn before: the whole 16 x 15 picture over each flake's square.
void snowBefore()
{
    _SnowflakeSystem* snow = gSnowflakeSystem;
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    al_hold_bitmap_drawing(true);
    for (const _Snowflake* flake : snow->flakes) {
        if (flake->x > 0 && flake->x < 1280 && flake->y > 0 && flake->y < 720) {
            const float edge = 2 * flake->size + snow->sizeBonus;
            al_draw_scaled_bitmap(snow->sprite, 0, 0, 16, 15, flake->x, flake->y, edge, edge, 0);
        }
    }
    al_hold_bitmap_drawing(false);
}

constexpr float kDim = 0.5f;

// The opaque black sheet the dim was drawn with before; made before the passes are timed.
ALLEGRO_BITMAP* blackSheet = nullptr;

void makeBlackSheet()
{
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    blackSheet = al_create_bitmap(1280, 720);
    al_set_target_bitmap(blackSheet);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_set_target_bitmap(target);
}

void dimBefore()
{
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    al_draw_tinted_bitmap(blackSheet, al_map_rgba_f(1, 1, 1, kDim), 0, 0, 0);
}

void dimAfter()
{
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    gSystem->dimWindow(kDim);
}

std::vector<unsigned char> window()
{
    std::vector<unsigned char> pixels;
    ALLEGRO_BITMAP* back = al_get_backbuffer(gSystem->display);
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(back, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < 720; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(region->data) + y * region->pitch;
        pixels.insert(pixels.end(), row, row + 4 * 1280);
    }
    al_unlock_bitmap(back);
    return pixels;
}

// The lit world with one pass drawn over it, read back.
std::vector<unsigned char> pictureOf(const std::function<void()>& pass)
{
    litWorld();
    pass();
    return window();
}

void compare(const char* what, const std::function<void()>& before, const std::function<void()>& after)
{
    const std::vector<unsigned char> a = pictureOf(before), b = pictureOf(after), world = pictureOf([] {});
    int differing = 0, most = 0, changed = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a[i + k] - b[i + k]));
        differing += d > 0;
        if (d > 40 && std::getenv("CUTS_SHOW") && differing < 12) {
            const int px = static_cast<int>(i / 4 % 1280), py = static_cast<int>(i / 4 / 1280);
            std::printf("  %d,%d before %d %d %d after %d %d %d:", px, py, a[i], a[i + 1], a[i + 2], b[i], b[i + 1], b[i + 2]);
            for (const _Snowflake* f : gSnowflakeSystem->flakes) {
                const float e = 2 * f->size + gSnowflakeSystem->sizeBonus;
                if (px >= f->x - 1 && px <= f->x + e + 1 && py >= f->y - 1 && py <= f->y + e + 1)
                    std::printf(" [%.3f,%.3f e%.0f u%.3f v%.3f]", f->x, f->y, e, (px + 0.5f - f->x) * 16 / e, (py + 0.5f - f->y) * 15 / e);
            }
            std::printf("\n");
        }
        most = std::max(most, d);
        changed += std::memcmp(&a[i], &world[i], 3) != 0;
    }
    std::printf("| %s | %d of %zu | %d | %d |\n", what, differing, a.size() / 4, most, changed);
}

// A lighting program like the game's with only the first `groups` groups of four light slots,
// or with all three and the last two behind a test of a uniform set to `groups`.
ALLEGRO_SHADER* lightingVariant(int groups, bool uniformTest)
{
    std::ifstream file("shader_lights.glsl");
    std::stringstream text;
    text << file.rdbuf();
    std::string source = text.str();
    if (uniformTest) {
        for (int g : {1, 2}) {
            const std::string block = "#if LIGHT_GROUPS > " + std::to_string(g) + "\n    SLOTS(" +
                                      std::to_string(g) + ")\n#endif\n";
            const size_t at = source.find(block);
            if (at == std::string::npos) return nullptr;
            source.replace(at, block.size(), "    if (lightGroups > " + std::to_string(g) + ") { SLOTS(" +
                                                 std::to_string(g) + ") }\n");
        }
        source.insert(source.find("in vec4 varying_color;"), "uniform int lightGroups;\n");
    } else {
        source.insert(source.find('\n') + 1, "#define LIGHT_GROUPS " + std::to_string(groups) + "\n");
    }
    ALLEGRO_SHADER* shader = al_create_shader(ALLEGRO_SHADER_GLSL);
    if (!al_attach_shader_source_file(shader, ALLEGRO_VERTEX_SHADER, "shader_vertex.glsl") ||
        !al_attach_shader_source(shader, ALLEGRO_PIXEL_SHADER, source.c_str()) || !al_build_shader(shader)) {
        std::fprintf(stderr, "frame_cuts_bench: variant failed: %s\n%s\n", al_get_shader_log(shader), source.c_str());
        std::exit(2);
    }
    if (uniformTest) {
        al_use_shader(shader);
        al_set_shader_int("lightGroups", groups);
        al_use_shader(nullptr);
    }
    return shader;
}

struct Side {
    const char* name;
    std::function<void()> pass;
    std::vector<double> wall, cpu;
};

void measure(const char* what, std::vector<Side>& sides, int rounds, int passes)
{
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < sides.size(); ++k) {
            Side& s = sides[(k + r) % sides.size()];  // each round starts with another side
            litWorld();
            presentFinish();
            const double w0 = wallMs(), c0 = cpuMs();
            for (int p = 0; p < passes; ++p) s.pass();
            presentFinish();
            s.wall.push_back((wallMs() - w0) / passes);
            s.cpu.push_back((cpuMs() - c0) / passes);
        }
    }
    std::printf("\n%s: medians of %d rounds of %d passes, ms a pass\n", what, rounds, passes);
    std::printf("| variant | wall ms | CPU ms | ratio to the first, wall (median of rounds) |\n|---|---|---|---|\n");
    for (Side& s : sides) {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r) ratios.push_back(s.wall[r] / sides[0].wall[r]);
        std::printf("| %s | %.2f | %.2f | %.2f |\n", s.name, median(s.wall), median(s.cpu), median(ratios));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 10;
    GameHarness game;
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    game.placeSantaAtWorld(1100, 700);
    game.keyDown(ALLEGRO_KEY_RIGHT);
    game.ticks(40);
    game.keyUp(ALLEGRO_KEY_RIGHT);
    game.ticks(2);
    std::srand(5);
    while (gSnowflakeSystem->count() < 1050) {
        gSnowflakeSystem->flakes.push_back(new _Snowflake(static_cast<float>(std::rand() % 1300 - 10),
                                                          static_cast<float>(std::rand() % 740 - 10),
                                                          static_cast<float>(std::rand() % 16 + 4)));
    }
    // Where the flakes would be after a while of falling and drifting: a second of ticks of
    // the snowfall (the count stays at 1050), or, with CUTS_WHOLE=1, on whole pixels, where
    // pixel centres can fall exactly on a texel's edge.
    gSnowflakeSystem->targetCount = 1050;
    if (!std::getenv("CUTS_WHOLE"))
        for (int t = 0; t < 60; ++t) gSnowflakeSystem->update(gMap);
    gSnowflakeSystem->sizeBonus = 10;
    gShaderSystem->setDaylight(1050);
    drawFrame();  // fills the world buffer
    makeBlackSheet();
    std::printf("frame_cuts_bench: %d flakes, drawn part of the flake picture %.0f,%.0f %.0fx%.0f of 16x15\n",
                gSnowflakeSystem->count(), gSnowflakeSystem->drawnX, gSnowflakeSystem->drawnY,
                gSnowflakeSystem->drawnWidth, gSnowflakeSystem->drawnHeight);

    std::printf("\nPictures, before and after, over the lit world\n");
    std::printf("| pass | pixels differing | most levels | pixels the pass changes |\n|---|---|---|---|\n");
    compare("snow", snowBefore, [] { gSnowflakeSystem->draw(); });
    compare("dim 0.5", dimBefore, dimAfter);
    compare("lit copy", [] {
        gShaderSystem->use(SHADER_LIGHTS);
        gSystem->drawImgBuffer();
        gShaderSystem->useNoShader();
    }, [] {
        gShaderSystem->useForLightPass();
        gSystem->drawImgBuffer();
        gShaderSystem->useNoShader();
    });
    std::printf("(the lit copy: %d lights reach the window, %d groups of 4 slots)\n",
                gShaderSystem->lightsReachingWindow(), gShaderSystem->lightGroupsNeeded());
    if (std::getenv("CUTS_SHOW")) return 0;
    if (std::getenv("CUTS_SHOW")) return 0;

    std::vector<Side> snow = {{"whole flake picture (before)", snowBefore, {}, {}},
                              {"non-transparent part (now)", [] { gSnowflakeSystem->draw(); }, {}, {}}};
    measure("Snow, 1050 flakes", snow, rounds, passes);

    std::vector<Side> dim = {{"tinted black sheet (before)", dimBefore, {}, {}},
                             {"filled rectangle (now)", dimAfter, {}, {}}};
    measure("Full-window dim", dim, rounds, passes);

    // The lit copy where fewer lights reach the window: Santa near the level's top left.
    game.placeSantaAtWorld(400, 360);
    game.ticks(2);
    drawFrame();
    std::printf("\nLit copy with Santa at world 400,360: %d lights reach the window, %d groups of 4 slots\n",
                gShaderSystem->lightsReachingWindow(), gShaderSystem->lightGroupsNeeded());
    std::printf("| pass | pixels differing | most levels | pixels the pass changes |\n|---|---|---|---|\n");
    compare("lit copy, 12 slots / the fewest", [] {
        gShaderSystem->use(SHADER_LIGHTS);
        gSystem->drawImgBuffer();
        gShaderSystem->useNoShader();
    }, [] {
        gShaderSystem->useForLightPass();
        gSystem->drawImgBuffer();
        gShaderSystem->useNoShader();
    });
    ALLEGRO_SHADER* one = lightingVariant(1, false);
    ALLEGRO_SHADER* two = lightingVariant(2, false);
    ALLEGRO_SHADER* tested = lightingVariant(1, true);
    auto copyWith = [](ALLEGRO_SHADER* shader) {
        return [shader] {
            al_use_shader(shader);
            gSystem->drawImgBuffer();
            gShaderSystem->useNoShader();
        };
    };
    std::vector<Side> light = {
        {"lit copy, 12 slots (before)", copyWith(gShaderSystem->shaderLights), {}, {}},
        {"lit copy, the fewest slots the frame needs (now)", copyWith(gShaderSystem->lightPassProgram()), {}, {}},
        {"plain copy, no lighting", copyWith(gShaderSystem->shaderPlain), {}, {}},
        {"lighting, 4 slots", copyWith(one), {}, {}},
        {"lighting, 8 slots", copyWith(two), {}, {}},
        {"lighting, 12 slots, groups 2 and 3 behind a uniform test set to 1", copyWith(tested), {}, {}},
    };
    measure("Light pass (the world copied to the window)", light, rounds, passes);
    for (ALLEGRO_SHADER* s : {one, two, tested}) al_destroy_shader(s);
    return 0;
}
