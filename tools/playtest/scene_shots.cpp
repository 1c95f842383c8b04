// Frames of the real game with Santa at chosen places of the level, for looking at how he
// meets the objects there: where they stop him and which of them is drawn over him.
//
//   scene_shots SCENES_FILE OUTDIR      (run from the build folder, under a display)
//
// Scene lines (feet points in world pixels; '#' starts a comment):
//   NAME X Y [KEY TICKS]   Santa's feet put at (X, Y), then KEY (left, right, up, down) held
//                          for TICKS ticks and let go; the frame is saved as OUTDIR/NAME.png
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PlayScript.h"

using namespace testsupport;

namespace {

int keyOf(const std::string& name)
{
    if (name == "left") return ALLEGRO_KEY_LEFT;
    if (name == "right") return ALLEGRO_KEY_RIGHT;
    if (name == "up") return ALLEGRO_KEY_UP;
    if (name == "down") return ALLEGRO_KEY_DOWN;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scene_shots SCENES_FILE OUTDIR\n");
        return 2;
    }
    std::ifstream scenes(argv[1]);
    if (!scenes) {
        std::fprintf(stderr, "scene_shots: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string out = argv[2];
    GameHarness game;
    choosePlay();
    // No snow: the frames are the same from run to run, so two builds can be compared.
    gSnowflakeSystem->targetCount = 0;
    for (_Snowflake* flake : gSnowflakeSystem->flakes) delete flake;
    gSnowflakeSystem->flakes.clear();
    // No patrols: the frames are about Santa and the objects, and a penguin's alarm would stop him.
    for (_Penguin* p : gPenguinSystem->penguins) delete p;
    gPenguinSystem->penguins.clear();
    std::string line;
    while (std::getline(scenes, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string name, key;
        float x = 0, y = 0;
        int ticks = 0;
        if (!(in >> name >> x >> y)) continue;
        in >> key >> ticks;
        gameState = STATE_PLAYING;
        game.placeSantaAtWorld(x - SANTA_FEET_X, y - SANTA_FEET_Y);
        gSanta->vx = gSanta->vy = 0;
        for (_Footstep* footstep : gSanta->footsteps) delete footstep;
        gSanta->footsteps.clear();
        std::srand(1);  // the prints' random strength, the same in every run
        game.ticks(2);
        if (const int k = keyOf(key)) {
            game.keyDown(k);
            game.ticks(ticks);
            game.keyUp(k);
            game.ticks(1);
        }
        gSystem->fade = 0;
        gSystem->targetBackbuffer();
        drawFrame();
        const std::string path = out + "/" + name + ".png";
        al_save_bitmap(path.c_str(), al_get_backbuffer(gSystem->display));
        std::printf("%s: feet at %.0f, %.0f, on screen at %.0f, %.0f\n", path.c_str(),
                    game.santaWorldX() + SANTA_FEET_X, game.santaWorldY() + SANTA_FEET_Y,
                    gSanta->x + SANTA_FEET_X, gSanta->y + SANTA_FEET_Y);
    }
    return 0;
}
