// Draws one frame of the real game in the worst weather, heavy snow at night, and saves it with
// masks of what a player has to make out in it, so the same scene can be compared before and
// after a change to the pictures or the lighting (tools/playtest/contrast.py measures it).
//
//   night_scene OUT_DIR [SANTA_X SANTA_Y [TICKS]]     (run from the build folder, under a display)
//
// SANTA_X, SANTA_Y: the corner of Santa's sprite in world pixels (default 830 600, on the snow
// between the western bay and the southern sea, two penguins in sight); TICKS: how long the
// penguins patrol before the frame (default 40). Written to OUT_DIR:
//   night.png           the window as the player sees it
//   night_without_flakes.png  the same frame with no flake drawn over it
//   mask_penguins.png   white where a penguin's sprite is opaque
//   mask_santa.png      white where Santa's sprite is opaque
//   mask_sea.png        white where the sea and ice rules read sea
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Window.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

// Flakes spread over the whole window from a seed of their own, so the scene's snow is the
// same in every run whatever the game drew from rand() before.
constexpr unsigned SNOW_SEED = 26;
const ALLEGRO_COLOR kMaskOn = {1, 1, 1, 1};

bool save(ALLEGRO_BITMAP* picture, const std::string& dir, const char* name)
{
    const std::string path = dir + "/" + name;
    if (!al_save_bitmap(path.c_str(), picture)) {
        std::fprintf(stderr, "night_scene: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("saved %s\n", path.c_str());
    return true;
}

// A mask: cleared to black, the drawing turned white wherever it left some opacity.
ALLEGRO_BITMAP* maskOf(void (*draw)())
{
    ALLEGRO_BITMAP* layer = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
    al_set_target_bitmap(layer);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    draw();
    ALLEGRO_BITMAP* mask = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
    ALLEGRO_LOCKED_REGION* from = al_lock_bitmap(layer, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    al_set_target_bitmap(mask);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_lock_bitmap(mask, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE);
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        for (int x = 0; x < WINDOW_WIDTH; ++x) {
            const unsigned char* p = static_cast<const unsigned char*>(from->data) + y * from->pitch + x * 4;
            if (p[3] >= 128) al_put_pixel(x, y, kMaskOn);
        }
    al_unlock_bitmap(mask);
    al_unlock_bitmap(layer);
    al_destroy_bitmap(layer);
    return mask;
}

void drawPenguinSprites()
{
    for (const _Penguin* p : gPenguinSystem->penguins) {
        ALLEGRO_BITMAP* sprite = p->animState == PENGUIN_MOVING ? gPenguinSystem->runningSprites[p->runFrame]
                                                                : gPenguinSystem->idleSprites[p->idleFrame];
        al_draw_bitmap(sprite, p->x - gMap->scrollX, p->y - gMap->scrollY, p->flipFlags);
    }
}

void drawSanta() { gSanta->draw(); }

ALLEGRO_BITMAP* seaMask()
{
    ALLEGRO_BITMAP* mask = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
    al_set_target_bitmap(mask);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_lock_bitmap(mask, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE);
    const int sx = static_cast<int>(gMap->scrollX), sy = static_cast<int>(gMap->scrollY);
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        for (int x = 0; x < WINDOW_WIDTH; ++x)
            if (gMap->collisionPixels.is(sx + x, sy + y, 0, 0, 255)) al_put_pixel(x, y, kMaskOn);
    al_unlock_bitmap(mask);
    return mask;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: night_scene OUT_DIR [SANTA_X SANTA_Y [TICKS]]\n");
        return 2;
    }
    // The game runs in a folder of its own: the output folder is named before it starts.
    const std::string out = std::filesystem::absolute(argv[1]).string();
    std::filesystem::create_directories(out);
    const float santaX = argc >= 4 ? std::strtof(argv[2], nullptr) : 830;
    const float santaY = argc >= 4 ? std::strtof(argv[3], nullptr) : 600;
    const int patrolTicks = argc == 5 ? std::atoi(argv[4]) : 40;

    GameHarness game;
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    game.placeSantaAtWorld(santaX, santaY);

    // Heavy snow: the most flakes, at their largest, and the night that comes with them.
    std::srand(SNOW_SEED);
    while (gSnowflakeSystem->count() < HEAVY_SNOW_FLAKES) {
        gSnowflakeSystem->flakes.push_back(new _Snowflake(static_cast<float>(std::rand() % (WINDOW_WIDTH + 20) - 10),
                                                          static_cast<float>(std::rand() % (WINDOW_HEIGHT + 20) - 10),
                                                          static_cast<float>(std::rand() % 16 + 4)));
    }
    gSnowflakeSystem->targetCount = HEAVY_SNOW_FLAKES;
    game.ticks(patrolTicks);
    if (gameState != STATE_PLAYING)
        std::fprintf(stderr, "night_scene: the game left play (state %d); the frame shows that\n", gameState);

    drawFrame();
    ALLEGRO_BITMAP* shown = al_clone_bitmap(gSystem->windowPicture ? gSystem->windowPicture
                                                                    : al_get_backbuffer(gSystem->display));
    bool ok = save(shown, out, "night.png");
    al_destroy_bitmap(shown);

    // The same frame with no flake drawn: what the snow hides is the difference.
    std::vector<_Snowflake*> flakes;
    flakes.swap(gSnowflakeSystem->flakes);
    drawFrame();
    shown = al_clone_bitmap(gSystem->windowPicture ? gSystem->windowPicture : al_get_backbuffer(gSystem->display));
    flakes.swap(gSnowflakeSystem->flakes);
    ok = save(shown, out, "night_without_flakes.png") && ok;
    al_destroy_bitmap(shown);

    for (auto [name, mask] : {std::pair{"mask_penguins.png", maskOf(drawPenguinSprites)},
                              std::pair{"mask_santa.png", maskOf(drawSanta)},
                              std::pair{"mask_sea.png", seaMask()}}) {
        ok = save(mask, out, name) && ok;
        al_destroy_bitmap(mask);
    }
    gSystem->targetBackbuffer();
    for (const _Penguin* p : gPenguinSystem->penguins)
        std::printf("penguin at window %.0f,%.0f\n", p->x - gMap->scrollX, p->y - gMap->scrollY);
    std::printf("night_scene: %d flakes, Santa's corner at world %.0f,%.0f, camera at %.0f,%.0f\n",
                gSnowflakeSystem->count(), game.santaWorldX(), game.santaWorldY(), gMap->scrollX,
                gMap->scrollY);
    return ok ? 0 : 1;
}
