// Map loading and one world tick, measured. Run under a virtual screen (xvfb-run) to include
// the display path the game uses; without one only the memory-bitmap path runs.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" ./bench/bench_world --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include "penguins/PenguinSystem.h"
#include "support/Files.h"
#include "santa/Santa.h"
#include "world/LevelData.h"
#include "world/Map.h"

namespace fs = std::filesystem;

namespace {

ALLEGRO_DISPLAY* display = nullptr;
std::string workFolder;

ALLEGRO_BITMAP* solid(int w, int h, ALLEGRO_COLOR color)
{
    ALLEGRO_BITMAP* b = al_create_bitmap(w, h);
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(b);
    al_clear_to_color(color);
    al_restore_state(&state);
    return b;
}

void save(const std::string& relative, ALLEGRO_BITMAP* bitmap)
{
    const fs::path file = fs::path(workFolder) / relative;
    fs::create_directories(file.parent_path());
    al_save_bitmap(file.string().c_str(), bitmap);
    al_destroy_bitmap(bitmap);
}

// Stand-in pictures with the shapes the game expects: a 16 x 8 tile sheet of varied tiles
// (snow, ice and plain ground among them), eleven overlay pieces, Santa's two icons and the
// seven penguin sprites.
void writePictures()
{
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* sheet = al_create_bitmap(16 * 32, 8 * 32);
    al_set_target_bitmap(sheet);
    for (int t = 0; t < 128; ++t) {
        const int x0 = (t % 16) * 32, y0 = (t / 16) * 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                ALLEGRO_COLOR c = al_map_rgb((t * 37 + x) & 0xFF, (t * 11 + y) & 0xFF, t & 0xFF);
                if (t % 5 == 0) c = al_map_rgb(167, 185, 194);
                if (t % 7 == 0) c = al_map_rgb(220, 228, 233);
                al_put_pixel(x0 + x, y0 + y, c);
            }
    }
    save("gfx/Tiles1.bmp", sheet);
    for (int i = 1; i <= 11; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "gfx/tileOver_%02d.png", i);
        save(name, solid(32, 32, al_map_rgb(i * 20, 40, 90)));
    }
    save("gfx/icon_santa.png", solid(32, 32, al_map_rgb(200, 0, 0)));
    save("gfx/icon_fish.png", solid(32, 32, al_map_rgb(0, 200, 0)));
    for (const char* file : PENGUIN_IDLE_FILES) save(file, solid(40, 48, al_map_rgb(9, 9, 9)));
    for (const char* file : PENGUIN_RUN_FILES) save(file, solid(40, 48, al_map_rgb(9, 9, 9)));
    al_set_new_bitmap_flags(0);
}

// A full 80 x 40 level with a tile in every cell and the six penguin spawns, for when the
// compiled-in level is still empty.
struct SyntheticLevel {
    std::vector<int16_t> ground = std::vector<int16_t>(LEVEL_CELLS);
    std::vector<int16_t> objects = std::vector<int16_t>(LEVEL_CELLS, 0);
    SyntheticLevel()
    {
        for (int i = 0; i < LEVEL_CELLS; ++i) ground[i] = static_cast<int16_t>(i % 123 + 1);
        const int spawns[6][3] = {{20, 18, 22}, {21, 17, 46}, {22, 8, 48},
                                  {23, 17, 68}, {24, 28, 9},  {25, 25, 27}};
        for (const auto& s : spawns) objects[s[1] * 80 + s[2]] = static_cast<int16_t>(s[0] << 8);
        for (int r = 0; r < 40; ++r) objects[r * 80] |= WALL_LEFT;
    }
};

bool shippedLevelIsEmpty()
{
    for (int i = 0; i < LEVEL_CELLS; ++i)
        if (levelGround[i] != 0) return false;
    return true;
}

void useBitmaps(bool video)
{
    if (video) {
        al_set_target_backbuffer(display);
        al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    } else {
        al_set_target_bitmap(nullptr);
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    }
}

// loadMap(1): the picture files and the compiled-in level.
void BM_LoadMapShipped(benchmark::State& state)
{
    const bool video = state.range(0) != 0;
    if (video && !display) {
        state.SkipWithError("no display");
        return;
    }
    useBitmaps(video);
    for (auto _ : state) {
        _Map map;
        map.loadMap(1);
        benchmark::DoNotOptimize(map.collisionPixels.classAt(0, 0));
    }
    state.SetLabel(std::string(video ? "video" : "memory") +
                   (shippedLevelIsEmpty() ? ", shipped level still empty" : ", shipped level"));
}
BENCHMARK(BM_LoadMapShipped)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The level rendering alone, every cell holding a tile.
void BM_LoadLevelFull(benchmark::State& state)
{
    const bool video = state.range(0) != 0;
    if (video && !display) {
        state.SkipWithError("no display");
        return;
    }
    useBitmaps(video);
    static SyntheticLevel level;
    _Map map;
    map.loadImages();
    for (auto _ : state) {
        map.loadLevel(level.ground.data(), level.objects.data(), LEVEL_ROWS, LEVEL_COLUMNS);
        benchmark::DoNotOptimize(map.collisionPixels.classAt(0, 0));
    }
    state.SetLabel(video ? "video" : "memory");
}
BENCHMARK(BM_LoadLevelFull)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Copies every pixel of a bitmap into picture's rows from firstRow on, reading the locked rows;
// rows that would fall below the picture are left out.
void readPixels(ALLEGRO_BITMAP* bitmap, PixelPicture& picture, int firstRow)
{
    const int width = al_get_bitmap_width(bitmap);
    const int height = std::min(al_get_bitmap_height(bitmap), picture.height() - firstRow);
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!region) {
        // A bitmap that will not lock still answers al_get_pixel, only slowly.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char r, g, b;
                al_unmap_rgb(al_get_pixel(bitmap, x, y), &r, &g, &b);
                picture.set(x, firstRow + y, r, g, b);
            }
        return;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(region->data) +
                             static_cast<ptrdiff_t>(y) * region->pitch;
        picture.setRow(0, firstRow + y, src, width, 4);
    }
    al_unlock_bitmap(bitmap);
}

// Reading a level-sized bitmap into a picture: the locked rows a row at a time, against one
// al_get_pixel per pixel on the same locked bitmap.
void BM_ReadLevelPixels(benchmark::State& state)
{
    const bool direct = state.range(0) != 0;
    useBitmaps(display != nullptr);
    ALLEGRO_BITMAP* bitmap = solid(2560, 1280, al_map_rgb(167, 185, 194));
    PixelPicture picture{{167, 185, 194}};
    for (auto _ : state) {
        if (direct) {
            picture.resize(2560, 1280);
            readPixels(bitmap, picture, 0);
        } else {
            picture.resize(2560, 1280);
            al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
            for (int y = 0; y < 1280; ++y)
                for (int x = 0; x < 2560; ++x) {
                    unsigned char r, g, b;
                    al_unmap_rgb(al_get_pixel(bitmap, x, y), &r, &g, &b);
                    picture.set(x, y, r, g, b);
                }
            al_unlock_bitmap(bitmap);
        }
        benchmark::DoNotOptimize(picture.classAt(0, 0));
    }
    al_destroy_bitmap(bitmap);
    state.SetLabel(direct ? "locked rows" : "al_get_pixel");
}
BENCHMARK(BM_ReadLevelPixels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One tick of the world as the game runs it while playing: Santa walking, six penguins,
// 400 footprints that no penguin is near (so the footprint alarm scans them all).
void BM_WorldTick(benchmark::State& state)
{
    useBitmaps(display != nullptr);
    static SyntheticLevel level;
    _Map map;
    map.loadImages();
    map.loadLevel(level.ground.data(), level.objects.data(), LEVEL_ROWS, LEVEL_COLUMNS);
    _Santa santa;
    _PenguinSystem penguins;
    penguins.createPenguins(&map);
    const int footprints = static_cast<int>(state.range(0));
    for (int i = 0; i < footprints; ++i)
        santa.footsteps.push_back(new _Footstep(1500.0f + (i % 20) * 3, 1150.0f + (i / 20), 0.9f));
    ALLEGRO_EVENT right{};
    right.type = right.keyboard.type = ALLEGRO_EVENT_KEY_DOWN;
    right.keyboard.keycode = ALLEGRO_KEY_RIGHT;
    santa.handleKey(right);
    santa.vx = 4;

    for (auto _ : state) {
        // Back to the same place each tick so every tick does the same work.
        map.scrollX = 300;
        map.scrollY = 300;
        santa.x = 630;
        santa.y = 330;
        santa.footstepDelay = 1;
        santa.vx = 4;
        for (_Footstep* f : santa.footsteps) f->alpha = 0.9f;

        santa.update(&map, 500, true);
        penguins.update();
        const bool feet = penguins.checkFootsteps(&santa);
        const bool seen = santa.checkSeenByPenguin(&map, &penguins);
        benchmark::DoNotOptimize(feet);
        benchmark::DoNotOptimize(seen);
    }
    if (santa.footsteps.size() != static_cast<size_t>(footprints))
        state.SkipWithError("footprints were lost or made during the run");
    state.SetLabel(std::to_string(santa.footsteps.size()) + " footprints, " +
                   std::to_string(penguins.penguins.size()) + " penguins");
}
BENCHMARK(BM_WorldTick)->Arg(0)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!al_init() || !al_init_image_addon()) return 1;
    const testsupport::TempWorkFolder folder("bench");
    workFolder = folder.path();
    writePictures();
    display = al_create_display(1280, 720);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (display) al_destroy_display(display);
    return 0;
}
