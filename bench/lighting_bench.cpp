// What the lighting and the snowfall cost on this machine's renderer, measured on frames
// composed like the game's: ground tiles, footprints through the clearing program, Santa,
// penguins and overlays into the off-screen buffer; the buffer copied to the window through a
// program; snow and HUD on top; the window's buffers swapped.
//
// Run from the run folder (it reads the shader sources there):
//   lighting_bench                 Google Benchmark run, then a side-by-side summary
//   lighting_bench --benchmark_filter=TwelveVsSixteen   the 12 light slots against 16 only
//   lighting_bench --shots DIR     lit frames of a snowy test scene saved as PNGs in DIR
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Window.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "platform/Present.h"
#include "santa/Santa.h"
#include "shell/System.h"
#include "support/BenchSupport.h"
#include "support/Files.h"
#include "world/LevelData.h"
#include "world/Map.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Wall milliseconds from start to now on the steady clock, which never goes backwards, so a lap is
// never negative; every wall-time figure here goes through it, including the drained laps inside
// Rig::frame.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process (the renderer's worker threads included): far steadier than
// wall time on a machine shared with other work.
double cpuMs()
{
    timespec ts;
    // Seconds and nanoseconds are folded into one millisecond figure: 2 s and 500000 ns give 2000
    // + 0.5 = 2000.5 ms.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

using bench::median;

// --- display options ---------------------------------------------------------------------------

struct PresentOptions {
    // Label printed by the benchmark and used as the row name of the summary table.
    const char* name;
    bool multisample;   // as the game asks for it, or switched off
    bool frontAndBack;  // the window part of a frame drawn into front and back buffers
};

// All four combinations of the two switches. A benchmark's argument is an index into this array
// and the summary's figures map uses the same index, so entry 0, the game's own options, is also
// the one the single-rig benchmarks and the screenshots use.
const PresentOptions kOptions[] = {
    {"game options (multisample, front+back)", true, true},
    {"no multisample, front+back", false, true},
    {"multisample, back only", true, false},
    {"no multisample, back only", false, false},
};

// One switch picks one drawing path. createDisplay passes multisample here and frame passes
// frontAndBack, so the display options and the per-frame buffer choice can be set independently.
RenderPath pathFor(bool hardware) { return hardware ? RenderPath::Hardware : RenderPath::Software; }

// The game's window as either drawing path makes it (multisampled or not), and the path's
// choice of buffers (front and back, or back only, chosen for each frame), in any combination.
ALLEGRO_DISPLAY* createDisplay(const PresentOptions& options)
{
    // Several displays are built one after another in one process, so options left by an earlier
    // rig are cleared before the path's own options are applied.
    al_reset_new_display_options();
    setGameDisplayOptions(pathFor(options.multisample));
    ALLEGRO_DISPLAY* display = al_create_display(WINDOW_WIDTH, WINDOW_HEIGHT);
    // Exits with status 2 instead of returning null, so no benchmark runs without a window.
    if (!display) {
        std::fprintf(stderr, "lighting_bench: no display\n");
        std::exit(2);
    }
    // Set after the display exists, so the off-screen buffer and sprites the rig makes next are
    // created with the game's bitmap options.
    setGameBitmapOptions();
    return display;
}

// --- a snowy test scene, drawn from code ------------------------------------------------------

// Small deterministic hash for speckles and scattering.
unsigned hash(unsigned x, unsigned y, unsigned salt)
{
    // Mixes the three inputs by multiplication and by folding high bits down. The same x, y and
    // salt always give the same value, so tiles, drifts, rocks and tree positions match on every
    // run and every rig.
    unsigned h = x * 374761393u + y * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A tile kind is also its column in the tile sheet: kind k is drawn from x = k * TILE_SIZE.
// TILE_KINDS is the count and sets the sheet's width.
enum Tile { SNOW, SNOW_DRIFT, ICE, WATER, ROCK, PATH, TILE_KINDS };

ALLEGRO_COLOR rgb(int r, int g, int b) { return al_map_rgb(r, g, b); }

ALLEGRO_BITMAP* makeTileSheet()
{
    ALLEGRO_BITMAP* sheet = al_create_bitmap(TILE_SIZE * TILE_KINDS, TILE_SIZE);
    al_set_target_bitmap(sheet);
    // The sheet is made the target first because al_put_pixel writes to the target. Locking it
    // write-only keeps the per-pixel writes in locked memory until the single upload on unlock.
    al_lock_bitmap(sheet, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
    for (int kind = 0; kind < TILE_KINDS; ++kind) {
        for (int y = 0; y < TILE_SIZE; ++y) {
            for (int x = 0; x < TILE_SIZE; ++x) {
                const unsigned h = hash(x, y, kind);
                // A grain offset from -4 to 4, added to each channel: h % 9 of 0 gives -4 and 8
                // gives +4.
                const int n = static_cast<int>(h % 9) - 4;
                ALLEGRO_COLOR c;
                switch (kind) {
                case SNOW:
                    // Pixels whose hash is divisible by 97 are pure white; the rest are a bluish
                    // white with grain.
                    c = h % 97 == 0 ? rgb(255, 255, 255) : rgb(230 + n, 236 + n, 246 + n / 2);
                    break;
                case SNOW_DRIFT: {
                    // The ridge lies between -10 and 10 and is constant along lines where x + 2y
                    // is constant, which draws diagonal bands.
                    const int ridge = static_cast<int>(10 * std::sin((x + 2 * y) * 0.35));
                    c = rgb(222 + ridge + n, 230 + ridge + n, 244 + ridge / 2);
                    break;
                }
                case ICE:
                    // Pixels where (x + y) % 11 is 0 or 1 form thin bright diagonal streaks over
                    // the ice.
                    c = (x + y) % 11 < 2 ? rgb(232, 246, 252) : rgb(188 + n, 218 + n, 234 + n);
                    break;
                case WATER: {
                    // A wave row is one whose y, shifted by a sine of x of at most 3 pixels, is a
                    // multiple of 10.
                    const bool wave = (y + static_cast<int>(3 * std::sin(x * 0.4))) % 10 == 0;
                    c = wave ? rgb(58, 98, 150) : rgb(26 + n, 54 + n, 100 + n);
                    break;
                }
                case ROCK:
                    c = h % 5 == 0 ? rgb(120, 124, 134) : rgb(84 + n, 88 + n, 100 + n);
                    break;
                // PATH falls through to here and gets a greyish white with grain.
                default:
                    c = rgb(204 + n, 208 + n, 222 + n);
                    break;
                }
                // Writes into the kind's own TILE_SIZE-wide column of the sheet.
                al_put_pixel(kind * TILE_SIZE + x, y, c);
            }
        }
    }
    al_unlock_bitmap(sheet);
    return sheet;
}

// Sprites drawn with primitives onto transparent bitmaps.
ALLEGRO_BITMAP* makeSprite(int w, int h, void (*paint)())
{
    // Returns with the sprite still the target bitmap. Callers that draw elsewhere afterwards set
    // their own target, as the Rig does after making the Scene.
    ALLEGRO_BITMAP* sprite = al_create_bitmap(w, h);
    al_set_target_bitmap(sprite);
    // A fully transparent clear, so only the painted shapes cover what the sprite is drawn over.
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    paint();
    return sprite;
}

void paintSanta()
{
    // Shapes are painted back to front, each covering the ones before. Coordinates fit the 64 x 64
    // sprite that Scene makes with this painter.
    al_draw_filled_ellipse(32, 60, 18, 4, al_map_rgba(0, 0, 0, 60));        // shadow
    al_draw_filled_rectangle(22, 48, 30, 60, rgb(40, 30, 30));               // boots
    al_draw_filled_rectangle(34, 48, 42, 60, rgb(40, 30, 30));
    al_draw_filled_rounded_rectangle(16, 22, 48, 52, 8, 8, rgb(196, 28, 36)); // coat
    al_draw_filled_rectangle(16, 40, 48, 44, rgb(40, 30, 30));               // belt
    al_draw_filled_rectangle(29, 39, 35, 45, rgb(230, 190, 60));
    al_draw_filled_circle(32, 16, 10, rgb(244, 204, 176));                   // face
    al_draw_filled_ellipse(32, 24, 11, 8, rgb(250, 250, 250));               // beard
    al_draw_filled_triangle(21, 10, 43, 10, 44, 0, rgb(196, 28, 36));        // hat
    al_draw_filled_circle(44, 1, 3, rgb(250, 250, 250));
    al_draw_filled_rectangle(20, 8, 44, 12, rgb(250, 250, 250));
}

// Fits the 40 x 50 sprite: body, white belly, head, eyes, beak and two feet, back to front.
void paintPenguin()
{
    al_draw_filled_ellipse(20, 47, 14, 3, al_map_rgba(0, 0, 0, 60));
    al_draw_filled_ellipse(20, 28, 14, 18, rgb(24, 26, 36));
    al_draw_filled_ellipse(20, 32, 9, 13, rgb(244, 244, 248));
    al_draw_filled_circle(20, 12, 9, rgb(24, 26, 36));
    al_draw_filled_circle(17, 10, 2, rgb(250, 250, 250));
    al_draw_filled_circle(23, 10, 2, rgb(250, 250, 250));
    al_draw_filled_triangle(17, 14, 23, 14, 20, 19, rgb(240, 150, 30));
    al_draw_filled_ellipse(14, 46, 5, 2, rgb(240, 150, 30));
    al_draw_filled_ellipse(26, 46, 5, 2, rgb(240, 150, 30));
}

// Fits a 16 x 96 sprite. The roof triangle's tip at y = -3 lies above the bitmap and is cut off.
void paintLamp()
{
    al_draw_filled_ellipse(8, 94, 8, 2, al_map_rgba(0, 0, 0, 70));
    al_draw_filled_rectangle(6, 16, 10, 94, rgb(40, 44, 52));   // post
    al_draw_filled_rectangle(3, 88, 13, 94, rgb(40, 44, 52));
    al_draw_filled_rectangle(1, 2, 15, 16, rgb(40, 44, 52));    // head
    al_draw_filled_rectangle(3, 4, 13, 14, rgb(255, 226, 150)); // glass
    al_draw_filled_triangle(0, 3, 16, 3, 8, -3, rgb(40, 44, 52));
}

// Three layers, each lower and wider than the last. Layer 0 spans y 4 to 44 with a half-width of
// 16; layer 2 spans y 48 to 84 with a half-width of 32, so it covers x from 0 to 64 of the 64-wide
// sprite.
void paintTree()
{
    al_draw_filled_rectangle(28, 80, 36, 96, rgb(78, 52, 36));
    for (int layer = 0; layer < 3; ++layer) {
        const float top = 4 + layer * 22, base = 44 + layer * 20, half = 16 + layer * 8;
        al_draw_filled_triangle(32, top, 32 - half, base, 32 + half, base, rgb(24, 74, 52));
        // A white cap drawn from the same top point, 45% of the layer's height and width.
        al_draw_filled_triangle(32, top, 32 - half * 0.45f, top + (base - top) * 0.45f,
                                32 + half * 0.45f, top + (base - top) * 0.45f, rgb(236, 242, 250));
    }
}

// Two white ellipses, the sole and the heel, inside the 10 x 13 sprite.
void paintFootprint()
{
    al_draw_filled_ellipse(5, 4, 4, 3, rgb(255, 255, 255));
    al_draw_filled_ellipse(5, 10, 3, 2, rgb(255, 255, 255));
}

void paintFlake()
{
    // Each colour channel equals its alpha: a faint grey ring with a brighter core, centred in the
    // 16 x 15 sprite.
    al_draw_filled_circle(8, 7.5f, 6, al_map_rgba_f(0.35f, 0.35f, 0.35f, 0.35f));
    al_draw_filled_circle(8, 7.5f, 3.5f, al_map_rgba_f(0.95f, 0.95f, 0.95f, 0.95f));
}

// Lamps (row, column of the lamp top) and penguin spawns (row, column) of the level plan; the
// n-th penguin is the level's n-th penguin code, and patrols as that one does.
const int kLamps[][2] = {{5, 66}, {9, 3}, {9, 24}, {15, 61}, {20, 33}, {23, 45}, {32, 9}, {35, 67}};
const int kPenguins[][2] = {{18, 21}, {17, 45}, {8, 47}, {17, 68}, {28, 8}, {25, 26}};

// The object code goes into the high byte of the 16-bit cell and the low byte is zero: code 3
// gives 0x0300.
int16_t objectCell(int code) { return static_cast<int16_t>(code << 8); }

// Holds everything a frame draws into the off-screen buffer: sprites, the tile grid, tree
// positions, and the map whose cells place the lamps and penguins and whose scroll offsets the
// ground.
struct Scene {
    ALLEGRO_BITMAP* sheet = nullptr;
    ALLEGRO_BITMAP* santa = nullptr;
    ALLEGRO_BITMAP* penguin = nullptr;
    ALLEGRO_BITMAP* lamp = nullptr;
    ALLEGRO_BITMAP* tree = nullptr;
    ALLEGRO_BITMAP* footprint = nullptr;
    std::vector<std::vector<int>> tiles;  // [row][column]
    // World pixel positions; the scroll is subtracted when they are drawn.
    std::vector<std::pair<float, float>> trees;
    _Map map;  // cells and camera: the lamps' and the penguins' cells, as the game reads them
    float santaX = SANTA_START_X, santaY = SANTA_START_Y;  // window position, as the game keeps it

    // The game's own sprite where the run folder has it, a drawn stand-in otherwise.
    static ALLEGRO_BITMAP* spriteOrDrawn(const char* file, int w, int h, void (*paint)())
    {
        // al_load_bitmap returns null when the file is absent, and the sprite is then painted from
        // code.
        ALLEGRO_BITMAP* sprite = al_load_bitmap(file);
        return sprite ? sprite : makeSprite(w, h, paint);
    }

    Scene()
    {
        // Each sprite made here leaves itself as the target bitmap, so whoever draws next must set
        // a target; Rig does this right after building the Scene.
        sheet = makeTileSheet();
        santa = spriteOrDrawn("gfx/santa/santa_idle_01.png", 64, 64, paintSanta);
        penguin = spriteOrDrawn("gfx/penguin/penguin_idle_01.png", 40, 50, paintPenguin);
        lamp = makeSprite(16, 96, paintLamp);
        tree = makeSprite(64, 96, paintTree);
        footprint = spriteOrDrawn("gfx/santa/footstep_snow_01.png", 10, 13, paintFootprint);

        // Every cell starts as snow. The rules below run in order and each can overwrite the ones
        // before, so a later rule wins.
        tiles.assign(LEVEL_ROWS, std::vector<int>(LEVEL_COLUMNS, SNOW));
        for (int r = 0; r < LEVEL_ROWS; ++r) {
            for (int c = 0; c < LEVEL_COLUMNS; ++c) {
                int& t = tiles[r][c];
                const unsigned h = hash(c, r, 7);
                // Cells whose hash is divisible by 5 become drifts.
                if (h % 5 == 0) t = SNOW_DRIFT;
                // The border is sea: rows 0 and 1, rows above 37 and columns above 77.
                if (r < 2 || r > 37 || c > 77) t = WATER;
                // An ellipse centred on column 52, row 30, with radii of 7 columns and 4 rows.
                // Inside it is water, and up to 1.5 times that distance is a ring of ice: column
                // 52, row 35 gives 1.25, which is ice.
                const float lake = std::hypot((c - 52) / 7.0f, (r - 30) / 4.0f);
                if (lake < 1) t = WATER;
                else if (lake < 1.5f) t = ICE;
                // A smaller frozen pond around column 30, row 12, ice throughout.
                if (std::hypot((c - 30) / 5.0f, (r - 12) / 3.0f) < 1) t = ICE;
                // A path along row 7, columns 5 to 39, written over whatever came before.
                if (r == 7 && c > 4 && c < 40) t = PATH;
                // Rocks replace only cells still plain snow after every other rule, so they never
                // appear on water, ice, drifts or the path.
                if (h % 41 == 0 && t == SNOW) t = ROCK;
            }
        }
        // 70 trees, with x from 0 to 2479 and y from 40 to 1199, both taken from the same hash.
        for (int i = 0; i < 70; ++i) {
            const unsigned h = hash(i, 3, 11);
            trees.push_back({static_cast<float>(h % 2480), static_cast<float>((h >> 12) % 1160 + 40)});
        }
        // The ground is drawn from tiles above; the map needs only the cells of the objects.
        const std::vector<int16_t> ground(LEVEL_CELLS, 0);
        // A cell's index is row * LEVEL_COLUMNS + column, the layout loadLevel is given together
        // with the row and column counts.
        std::vector<int16_t> objects(LEVEL_CELLS, 0);
        for (const auto& lamp : kLamps) objects[lamp[0] * LEVEL_COLUMNS + lamp[1]] = objectCell(CELL_LAMP);
        for (size_t k = 0; k < std::size(kPenguins); ++k)
            objects[kPenguins[k][0] * LEVEL_COLUMNS + kPenguins[k][1]] =
                objectCell(CELL_PENGUIN_FIRST + static_cast<int>(k));
        // Gives the map the empty ground and the object cells; the penguin system and the lights
        // read their positions from this map.
        map.loadLevel(ground.data(), objects.data(), LEVEL_ROWS, LEVEL_COLUMNS);
    }
    ~Scene()
    {
        // Loaded and drawn sprites are destroyed alike, since the Scene owns every bitmap it
        // holds.
        for (ALLEGRO_BITMAP* b : {sheet, santa, penguin, lamp, tree, footprint}) al_destroy_bitmap(b);
    }

    void drawGround()
    {
        // The first visible tile is the one under the window's top-left corner. The last column
        // and row are inclusive, and one more row is added for the row that is partly shown when
        // the scroll isn't a whole tile.
        const int firstColumn = static_cast<int>(map.scrollX) / TILE_SIZE;
        const int firstRow = static_cast<int>(map.scrollY) / TILE_SIZE;
        const int lastColumn = firstColumn + WINDOW_WIDTH / TILE_SIZE;
        const int lastRow = firstRow + WINDOW_HEIGHT / TILE_SIZE + 1;
        // Holding the drawing batches every tile from the one sheet into a single submission.
        al_hold_bitmap_drawing(true);
        for (int r = firstRow; r <= lastRow && r < LEVEL_ROWS; ++r)
            for (int c = firstColumn; c <= lastColumn && c < LEVEL_COLUMNS; ++c)
                al_draw_bitmap_region(sheet, tiles[r][c] * TILE_SIZE, 0, TILE_SIZE, TILE_SIZE,
                                      std::round(c * TILE_SIZE - map.scrollX),
                                      std::round(r * TILE_SIZE - map.scrollY), 0);
        al_hold_bitmap_drawing(false);
    }

    void drawFootprints()
    {
        // Non-premultiplied alpha blending for the tinted prints. It stays set after this method
        // returns.
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
        al_hold_bitmap_drawing(true);
        // A trail of 24 prints going left behind Santa, alternating feet 10 px apart across and 6
        // px apart down. Opacity falls from 0.8 to 0.8 - 23 * 0.03 = 0.11 for the last print.
        for (int i = 0; i < 24; ++i) {
            const float x = santaX + 20 - i * 14 + (i % 2) * 10;
            const float y = santaY + 52 + (i % 2) * 6;
            al_draw_tinted_bitmap(footprint, al_map_rgba_f(1, 1, 1, 0.8f - i * 0.03f), x, y, 0);
        }
        al_hold_bitmap_drawing(false);
    }

    void drawCharactersAndObjects(const _PenguinSystem& guards)
    {
        al_hold_bitmap_drawing(true);
        // Drawn in this order (trees, lamps, penguins, Santa), so each group covers the ones
        // before it.
        for (const auto& t : trees) al_draw_bitmap(tree, t.first - map.scrollX, t.second - map.scrollY, 0);
        for (const auto& l : kLamps)
            al_draw_bitmap(lamp, l[1] * TILE_SIZE + 12 - map.scrollX, l[0] * TILE_SIZE + 11 - map.scrollY, 0);
        for (const _Penguin* p : guards.penguins) al_draw_bitmap(penguin, p->x - map.scrollX, p->y - map.scrollY, 0);
        // Santa's position is already in window space, so no scroll is subtracted.
        al_draw_bitmap(santa, santaX, santaY, 0);
        al_hold_bitmap_drawing(false);
    }
};

// --- one rig per display: buffers, programs, lights, snow --------------------------------------

std::string workFolder;  // where the shader sources and the flake sprite are read from

// Owns one display and everything tied to it. The constructor builds the parts in the order their
// dependencies need, and the destructor frees the display last because the buffer and programs
// belong to it.
struct Rig {
    PresentOptions options;
    ALLEGRO_DISPLAY* display = nullptr;
    // The off-screen buffer at window size that each frame composes into before copying it to the
    // window.
    ALLEGRO_BITMAP* imgBuffer = nullptr;
    // Built from Allegro's default GLSL sources; it copies the buffer with no lighting, so lit and
    // unlit frames differ only in the program used.
    ALLEGRO_SHADER* passThrough = nullptr;
    _ShaderSystem* shaders = nullptr;
    _SnowflakeSystem* snow = nullptr;
    _PenguinSystem* penguins = nullptr;
    Scene* scene = nullptr;
    // Passed to presentFrame to swap this display's buffers.
    PresentSurface* surface = nullptr;

    // 400 flakes unless the caller asks for another count; the snow benchmark asks for the heavy
    // count.
    explicit Rig(const PresentOptions& o, int flakes = 400) : options(o)
    {
        display = createDisplay(options);
        imgBuffer = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
        scene = new Scene();
        surface = presentSurfaceFor(display);
        // makeSprite left the last sprite as the target, so the window is made the target again
        // before the shader system is initialised.
        al_set_target_backbuffer(display);
        // The penguins and the lights as the game's start-up makes them, from the scene's cells.
        penguins = new _PenguinSystem();
        // Penguins come from the map's penguin cells, and the lights need them, so this must come
        // before setupLevelLights.
        penguins->createPenguins(&scene->map);
        shaders = new _ShaderSystem();
        shaders->init();
        shaders->setupLevelLights(&scene->map, penguins);

        passThrough = al_create_shader(ALLEGRO_SHADER_GLSL);
        al_attach_shader_source(passThrough, ALLEGRO_VERTEX_SHADER,
                                al_get_default_shader_source(ALLEGRO_SHADER_GLSL, ALLEGRO_VERTEX_SHADER));
        al_attach_shader_source(passThrough, ALLEGRO_PIXEL_SHADER,
                                al_get_default_shader_source(ALLEGRO_SHADER_GLSL, ALLEGRO_PIXEL_SHADER));
        if (!al_build_shader(passThrough)) {
            std::fprintf(stderr, "lighting_bench: pass-through program failed\n");
            std::exit(2);
        }
        snow = new _SnowflakeSystem();
        // The flakes are set before the first tick because tickLights is given the flake count.
        setFlakes(flakes);
        tick();
        // Makes this display current for the present layer, so the frames below go to this window.
        presentMakeCurrent(display);
    }
    ~Rig()
    {
        delete snow;
        delete shaders;
        delete penguins;
        delete scene;
        al_destroy_shader(passThrough);
        al_destroy_bitmap(imgBuffer);
        al_destroy_display(display);
    }

    // Adds or removes flakes until n are falling; new ones anywhere in the window.
    void setFlakes(int n)
    {
        // Removes from the back and deletes each flake, since the snow system holds them as raw
        // pointers.
        while (snow->count() > n) {
            delete snow->flakes.back();
            snow->flakes.pop_back();
        }
        while (snow->count() < n) {
            // New flakes are placed anywhere inside the window, in whole pixels from rand.
            const float x = static_cast<float>(std::rand() % WINDOW_WIDTH);
            const float y = static_cast<float>(std::rand() % WINDOW_HEIGHT);
            snow->flakes.push_back(new _Snowflake(x, y, static_cast<float>(std::rand() % 16 + 4)));
        }
        // Sets the target to the new count so the snowfall keeps n flakes rather than growing or
        // shrinking back.
        snow->targetCount = n;
    }

    // The light part of a game tick.
    void tick()
    {
        // Santa's light sits at his window position plus a fixed offset. Lights are updated only
        // here, so callers tick before each frame they want lit for the current state.
        shaders->tickLights(scene->santaX + SANTA_LIGHT_X, scene->santaY + SANTA_LIGHT_Y, &scene->map,
                            penguins, snow->count());
    }

    // One frame in the game's order. stages (optional) gets the time of each part, with the
    // device drained between parts so each is charged its own work.
    void frame(bool lit, double* stages = nullptr, const char* savePath = nullptr)
    {
        Clock::time_point start = Clock::now();
        // With stages, each lap drains the renderer so its time includes the GPU work of that
        // part, and the clock restarts after the drain so the wait is never charged to the next
        // part. Without stages nothing is drained, and work can still be queued when frame
        // returns.
        auto lap = [&](int i) {
            if (!stages) return;
            presentFinish();
            stages[i] = msSince(start);
            start = Clock::now();
        };
        // The buffer choice is made for each frame, as the game makes it, from the rig's
        // frontAndBack switch.
        presentUsePath(pathFor(options.frontAndBack));
        presentDrawNowhere();
        al_set_target_bitmap(imgBuffer);
        scene->drawGround();
        // Footprints go through the clearing program, as the game's do; the program is turned off
        // before the characters are drawn.
        shaders->use(SHADER_CLEAR);
        scene->drawFootprints();
        shaders->useNoShader();
        scene->drawCharactersAndObjects(*penguins);
        // The window becomes the target before the first lap, so the drain and the light pass that
        // follows act on the window.
        al_set_target_backbuffer(display);
        lap(0);
        presentDrawToWindow();
        // Lit and unlit frames do the same single draw of the buffer; only the program differs.
        if (lit) shaders->use(SHADER_LIGHTS);
        else al_use_shader(passThrough);
        al_draw_bitmap(imgBuffer, 0, 0, 0);
        shaders->useNoShader();
        lap(1);
        snow->draw();
        // A 40-pixel translucent black band across the top, standing for the HUD's fill cost.
        al_draw_filled_rectangle(0, 0, WINDOW_WIDTH, 40, al_map_rgba(0, 0, 0, 110));  // HUD band
        lap(2);
        // Saved before presentFrame, while the back buffer still holds this frame.
        if (savePath) al_save_bitmap(savePath, al_get_backbuffer(display));
        presentFrame(surface);
        lap(3);
    }
};

// --- benchmarks --------------------------------------------------------------------------------

struct FrameFigures {
    // Each entry is filled by two benchmarks with the same argument: LitVsPassThrough writes the
    // frame times and LitFrameStages the stages and copy.
    double passMs = 0, litMs = 0;
    double passCpuMs = 0, litCpuMs = 0;
    double stages[4] = {};  // lit frame: off-screen pass, light pass, snow + HUD, present
    double copyMs = 0;      // the pass-through copy in place of the light pass
};
std::map<int, FrameFigures> figures;  // by option index

void BM_LitVsPassThrough(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    Rig rig(kOptions[which]);
    state.SetLabel(kOptions[which].name);
    // Five warm-up frames, alternating unlit and lit, so both programs are already in use before
    // timing starts.
    for (int i = 0; i < 5; ++i) rig.frame(i % 2);
    std::vector<double> pass, lit, passCpu, litCpu;
    for (auto _ : state) {
        // Side by side: a pass-through frame and a lit frame each iteration, the order swapped
        // every time so neither always follows the other.
        const bool litFirst = pass.size() % 2;
        for (int k = 0; k < 2; ++k) {
            const bool isLit = (k == 0) == litFirst;
            // Ticked before every frame, so both kinds draw with lights updated for the same kind
            // of state.
            rig.tick();
            const Clock::time_point start = Clock::now();
            const double cpuStart = cpuMs();
            rig.frame(isLit);
            (isLit ? lit : pass).push_back(msSince(start));
            (isLit ? litCpu : passCpu).push_back(cpuMs() - cpuStart);
        }
    }
    FrameFigures& f = figures[which];
    f.passMs = median(pass);
    f.litMs = median(lit);
    f.passCpuMs = median(passCpu);
    f.litCpuMs = median(litCpu);
    // The frame rates come from median frame times. lit_ratio is pass time over lit time, so 5 ms
    // against 8 ms gives 0.625, and values below 1 mean lighting costs time.
    state.counters["pass_fps"] = 1000 / f.passMs;
    state.counters["lit_fps"] = 1000 / f.litMs;
    state.counters["lit_ratio"] = f.passMs / f.litMs;
    state.counters["lit_ratio_cpu"] = f.passCpuMs / f.litCpuMs;
}

void BM_LitFrameStages(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    Rig rig(kOptions[which]);
    state.SetLabel(kOptions[which].name);
    // Three warm-up lit frames before the stages are measured.
    for (int i = 0; i < 3; ++i) rig.frame(true);
    std::vector<double> stage[4], copy;
    for (auto _ : state) {
        double s[4];
        rig.tick();
        rig.frame(true, s);
        for (int i = 0; i < 4; ++i) stage[i].push_back(s[i]);
        // Only the unlit frame's second stage is kept: the time of the pass-through copy that the
        // light pass replaces.
        rig.frame(false, s);
        copy.push_back(s[1]);
    }
    FrameFigures& f = figures[which];
    f.copyMs = median(copy);
    state.counters["copy_ms"] = f.copyMs;
    const char* names[4] = {"offscreen_ms", "light_ms", "snow_hud_ms", "present_ms"};
    for (int i = 0; i < 4; ++i) {
        f.stages[i] = median(stage[i]);
        state.counters[names[i]] = f.stages[i];
    }
}

// The snowfall's tick at the heavy count; the flakes fall and recycle, no one is added.
void BM_SnowUpdate1050(benchmark::State& state)
{
    // Memory bitmaps, because this benchmark makes no display for the snow system's sprite.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);  // no display here
    _SnowflakeSystem snow;
    // Both snowfall timers are stopped, so time passing between iterations changes nothing.
    al_stop_timer(snow.timerShift);
    al_stop_timer(snow.timerChange);
    while (snow.count() < HEAVY_SNOW_FLAKES)
        snow.flakes.push_back(new _Snowflake(static_cast<float>(std::rand() % WINDOW_WIDTH),
                                             static_cast<float>(std::rand() % WINDOW_HEIGHT), 6));
    snow.targetCount = HEAVY_SNOW_FLAKES;
    _Map map;
    map.scrollDeltaX = 1;
    for (auto _ : state) {
        // The shift timer's count is set to the same value before every update, so each iteration
        // starts from the same timer state.
        al_set_timer_count(snow.timerShift, 4);
        snow.update(&map);
        // Keeps the update's results observable so the optimiser cannot drop the work.
        benchmark::DoNotOptimize(snow.flakes.data());
    }
    // Reports the count after the run, which shows whether the count stayed at the heavy number.
    state.counters["flakes"] = snow.count();
}

// Drawing 1050 flakes onto the window: as the game does, in one held batch; and one by one.
void BM_SnowDraw1050(benchmark::State& state)
{
    const bool held = state.range(0) != 0;
    Rig rig(kOptions[0], HEAVY_SNOW_FLAKES);
    state.SetLabel(held ? "held batch" : "one draw per flake");
    al_set_target_backbuffer(rig.display);
    presentUsePath(RenderPath::Software);  // the back buffer alone
    presentDrawToWindow();
    auto onScreen = [](const _Snowflake* f) {
        return f->x > 0 && f->x < WINDOW_WIDTH && f->y > 0 && f->y < WINDOW_HEIGHT;
    };
    // Counted once with the same window test both ways use, so the "drawn" counter is the same for
    // either argument.
    int visible = 0;
    for (const _Snowflake* f : rig.snow->flakes) visible += onScreen(f);
    for (auto _ : state) {
        if (held) {
            rig.snow->draw();
        } else {
            // The same scaled draw of the whole 16 x 15 sprite as the held batch, but without
            // holding, so each flake is its own submission.
            for (const _Snowflake* f : rig.snow->flakes) {
                if (!onScreen(f)) continue;
                const float w = 2 * f->size + rig.snow->sizeBonus;
                al_draw_scaled_bitmap(rig.snow->sprite, 0, 0, 16, 15, f->x, f->y, w, w, 0);
            }
        }
        // Drained every iteration so each time includes the GPU's work.
        presentFinish();
    }
    state.counters["drawn"] = visible;
}

// The lighting program with 16 light slots in place of its 12, side by side with the shipped
// one on the same frames: a frame with each, in alternating order, every iteration. The
// variant is the shipped source with four more slots (one more group of four). More slots
// would let a level light more at once; each costs every pixel of every lit frame.
std::string withSixteenSlots(std::string text, bool vertexStage)
{
    // The search resumes after the inserted text, so a replacement that contains its own pattern,
    // as SLOTS(2) does in the pixel stage, is not matched again. A pattern that is absent changes
    // nothing, without any error.
    auto replaceAll = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    // In both stages, every "[3]" becomes "[4]": three groups of four slots become four groups.
    replaceAll("[3]", "[4]");
    if (vertexStage) {
        replaceAll("u[12]", "u[16]");
        replaceAll("colour[12]", "colour[16]");
        replaceAll("n < 12", "n < 16");
        replaceAll("used < 12", "used < 16");
        replaceAll("j < 3", "j < 4");
    } else {
        // Adds a fourth slot group after the third in the pixel stage.
        replaceAll("SLOTS(2)\n", "SLOTS(2)\n    SLOTS(3)\n");
    }
    return text;
}

_ShaderSystem* buildSixteenSlotProgram(Rig& rig)
{
    // The edited sources are written to a slots16 subfolder. The clearing program is copied
    // unchanged, because a shader system loads all three files.
    const fs::path folder = fs::path(workFolder) / "slots16";
    fs::create_directories(folder);
    for (const char* name : {"shader_vertex.glsl", "shader_lights.glsl", "shader_clear.glsl"}) {
        std::ifstream in(fs::path(workFolder) / name);
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        if (std::strcmp(name, "shader_clear.glsl") != 0)
            source = withSixteenSlots(source, std::strcmp(name, "shader_vertex.glsl") == 0);
        std::ofstream(folder / name) << source;
    }
    const fs::path previous = fs::current_path();
    // The shader system is built with the subfolder as the current folder, so its relative source
    // names load the edited copies. The previous folder is restored before returning.
    fs::current_path(folder);
    // The rig's window is made the target so the new programs are built for that display.
    al_set_target_backbuffer(rig.display);
    auto* shaders = new _ShaderSystem();
    shaders->init();
    shaders->setupLevelLights(&rig.scene->map, rig.penguins);
    fs::current_path(previous);
    return shaders;
}

// Stay zero unless TwelveVsSixteenSlots ran; printSummary checks this to skip its lines.
double slots12Ms = 0, slots16Ms = 0, slots12CpuMs = 0, slots16CpuMs = 0;

void BM_TwelveVsSixteenSlots(benchmark::State& state)
{
    Rig rig(kOptions[0]);
    _ShaderSystem* twelve = rig.shaders;
    _ShaderSystem* sixteen = buildSixteenSlotProgram(rig);
    presentMakeCurrent(rig.display);
    std::vector<double> times[2], cpu[2];
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            // Round 0 draws with twelve slots first and round 1 with sixteen first, alternating so
            // neither always follows the other.
            const int which = (k + round) % 2;
            // tick and frame both use rig.shaders, so swapping the pointer switches both the
            // lights and the program.
            rig.shaders = which == 0 ? twelve : sixteen;
            rig.tick();
            const Clock::time_point start = Clock::now();
            const double cpuStart = cpuMs();
            rig.frame(true);
            times[which].push_back(msSince(start));
            cpu[which].push_back(cpuMs() - cpuStart);
        }
        ++round;
    }
    // Restored before deleting the sixteen-slot system, so the Rig's destructor deletes the system
    // it made and not the deleted one.
    rig.shaders = twelve;
    delete sixteen;
    slots12Ms = median(times[0]);
    slots16Ms = median(times[1]);
    slots12CpuMs = median(cpu[0]);
    slots16CpuMs = median(cpu[1]);
    state.counters["slots12_ms"] = slots12Ms;
    state.counters["slots16_ms"] = slots16Ms;
    // Percent more time with sixteen slots: 10 ms against 11 ms gives +10.0.
    state.counters["extra_pct"] = 100 * (slots16Ms / slots12Ms - 1);
    state.counters["extra_cpu_pct"] = 100 * (slots16CpuMs / slots12CpuMs - 1);
}

// Registration order is the run order. Fixed iteration counts and real time are used where
// renderer work dominates; the snow update lets the library choose its iteration count.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("TwelveVsSixteenSlots", BM_TwelveVsSixteenSlots)
        ->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int i = 0; i < 4; ++i) {
        benchmark::RegisterBenchmark("LitVsPassThrough", BM_LitVsPassThrough)
            ->Arg(i)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    for (int i = 0; i < 4; ++i) {
        benchmark::RegisterBenchmark("LitFrameStages", BM_LitFrameStages)
            ->Arg(i)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("SnowUpdate1050", BM_SnowUpdate1050)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SnowDraw1050", BM_SnowDraw1050)
        ->Arg(1)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void printSummary()
{
    // The slot comparison is printed only when it ran, for instance when a filter selected it.
    if (slots12Ms > 0) {
        std::printf("\nLit frame with the lighting program's 12 slots and with 16 (medians, side by side):\n"
                    "  wall time: 12 slots %.2f ms, 16 slots %.2f ms: %+.1f %%\n"
                    "  CPU time:  12 slots %.2f ms, 16 slots %.2f ms: %+.1f %%\n",
                    slots12Ms, slots16Ms, 100 * (slots16Ms / slots12Ms - 1), slots12CpuMs, slots16CpuMs,
                    100 * (slots16CpuMs / slots12CpuMs - 1));
    }
    std::printf("\nLit frame against a pass-through copy, frames composed like the game's (medians):\n");
    std::printf("(ratio: pass-through frame time / lit frame time, by wall time and by the process's CPU time)\n");
    std::printf("(then the parts of a lit frame, each drained before the next: share of the frame, and ms;\n"
                " 'copy' is the pass-through copy that the light pass replaces)\n");
    std::printf("%-42s %9s %9s %7s %7s | %9s %9s %9s %9s | %6s %6s %6s %6s %6s\n", "present path", "pass fps",
                "lit fps", "ratio", "cpu", "offscreen", "light", "snow+hud", "present", "off", "light", "copy",
                "snow", "pres");
    for (const auto& [which, f] : figures) {
        // An entry is skipped when only LitFrameStages ran for it, since the frame rates below
        // would divide by zero.
        if (f.passMs <= 0) continue;
        // A share is a stage's time over the sum of the four drained stages. A total of zero gives
        // 0 rather than dividing by zero.
        const double total = f.stages[0] + f.stages[1] + f.stages[2] + f.stages[3];
        auto share = [&](int i) { return total > 0 ? 100 * f.stages[i] / total : 0.0; };
        std::printf("%-42s %9.1f %9.1f %7.3f %7.3f | %8.1f%% %8.1f%% %8.1f%% %8.1f%% | %6.1f %6.1f %6.1f %6.1f %6.1f\n",
                    kOptions[which].name, 1000 / f.passMs, 1000 / f.litMs, f.passMs / f.litMs,
                    f.passCpuMs / f.litCpuMs, share(0), share(1), share(2), share(3), f.stages[0], f.stages[1],
                    f.copyMs, f.stages[2], f.stages[3]);
    }
}

// --- the flake sprite and the working folder ---------------------------------------------------

// Works in a private copy of what it reads: the shader sources from the run folder, and the
// flake sprite (drawn here when the run folder has none yet).
void enterWorkFolder()
{
    // Taken before any change of folder; every source is copied from here.
    const fs::path runFolder = fs::current_path();
    workFolder = testsupport::makeTempFolder("lighting-bench");
    if (workFolder.empty()) std::exit(2);
    for (const char* name : {"shader_vertex.glsl", "shader_lights.glsl", "shader_clear.glsl"}) {
        // All three shader sources must be present; without them the run stops with status 2
        // before anything is drawn.
        if (!fs::exists(runFolder / name)) {
            std::fprintf(stderr, "lighting_bench: run it from the run folder (%s is missing)\n", name);
            std::exit(2);
        }
        fs::copy_file(runFolder / name, fs::path(workFolder) / name);
    }
    fs::create_directories(fs::path(workFolder) / "gfx");
    // The game's sprites are copied when the run folder has them, so Scene loads the real sprites
    // instead of painting them.
    if (fs::exists(runFolder / "gfx"))
        fs::copy(runFolder / "gfx", fs::path(workFolder) / "gfx", fs::copy_options::recursive);
    if (!fs::exists(fs::path(workFolder) / "gfx/snowflake.png")) {
        // Memory bitmaps, because no display exists yet when this runs.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        ALLEGRO_BITMAP* flake = makeSprite(16, 15, paintFlake);
        al_save_bitmap((workFolder + "/gfx/snowflake.png").c_str(), flake);
        al_destroy_bitmap(flake);
    }
    // The penguin system wants its seven frames and its alarm mark.
    if (fs::exists(fs::path(workFolder) / "gfx/penguin/alarm_mark.png")) {
        if (chdir(workFolder.c_str()) != 0) std::exit(2);
        return;
    }
    fs::create_directories(fs::path(workFolder) / "gfx/penguin");
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* penguin = makeSprite(40, 50, paintPenguin);
    // The same painted penguin is saved under all seven frame names and as the alarm mark.
    for (const char* frame : {"idle_01", "idle_02", "idle_03", "running_01", "running_02", "running_03",
                              "running_04"})
        al_save_bitmap((workFolder + "/gfx/penguin/penguin_" + frame + ".png").c_str(), penguin);
    al_save_bitmap((workFolder + "/gfx/penguin/alarm_mark.png").c_str(), penguin);
    al_destroy_bitmap(penguin);
    // All relative paths from here on (sprites, shader sources) resolve inside the private copy.
    if (chdir(workFolder.c_str()) != 0) std::exit(2);
}

void leaveWorkFolder() { testsupport::removeFolder(workFolder); }

// --- screenshots -------------------------------------------------------------------------------

int takeShots(const std::string& outFolder)
{
    fs::create_directories(outFolder);
    // Made absolute so the saved paths do not depend on the current folder.
    const fs::path out = fs::absolute(outFolder);
    struct Shot {
        const char* name;
        int flakes;
        float scrollX, scrollY;
        float santaX, santaY;
    };
    const Shot shots[] = {
        {"start_light_snow", 100, 0, 0, 500, 180},
        {"start_heavy_snow", HEAVY_SNOW_FLAKES, 0, 0, 500, 180},
        {"start_mid_snow", 700, 0, 0, 500, 180},
        {"lamp_light_snow", 100, 0, 60, 150, 300},
        {"lamp_heavy_snow", HEAVY_SNOW_FLAKES, 0, 60, 150, 300},
        {"lamp_heavy_snow_santa_moved", HEAVY_SNOW_FLAKES, 0, 60, 420, 420},
        {"red_and_penguins_heavy", HEAVY_SNOW_FLAKES, 1280, 300, 700, 250},
    };
    Rig rig(kOptions[0]);
    // Each shot sets its flakes, camera and Santa, then ticks so the lights follow the new
    // positions before the frame is drawn and saved.
    for (const Shot& s : shots) {
        rig.setFlakes(s.flakes);
        rig.scene->map.scrollX = s.scrollX;
        rig.scene->map.scrollY = s.scrollY;
        rig.scene->santaX = s.santaX;
        rig.scene->santaY = s.santaY;
        rig.tick();
        const std::string path = (out / (std::string(s.name) + ".png")).string();
        rig.frame(true, nullptr, path.c_str());
        std::printf("saved %s\n", path.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!al_init() || !al_init_image_addon() || !al_init_primitives_addon()) return 2;
    // Screenshots need both the flag and a folder; otherwise the benchmarks run.
    const bool shots = argc >= 3 && std::strcmp(argv[1], "--shots") == 0;
    // Made absolute before enterWorkFolder changes the current folder, which would change what a
    // relative path points to.
    const std::string shotFolder = shots ? fs::absolute(argv[2]).string() : "";
    enterWorkFolder();
    int status = 0;
    if (shots) {
        status = takeShots(shotFolder);
    } else {
        registerBenchmarks();
        // Initialize runs after registration and reads the library's own flags, such as
        // --benchmark_filter.
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        printSummary();
    }
    // The work folder is removed on both paths, after the summary or the shots.
    leaveWorkFolder();
    return status;
}
