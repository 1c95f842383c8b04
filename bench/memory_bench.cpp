// Peak resident size of a real run (start screen, Play, a minute of walking about with the
// arrow keys) beside the bare Allegro window made the same way (the drawing path chosen as the
// game chooses it, and that path's display options) presenting frames for a while.
//
// Run from the run folder under an X display of its own (make bench does):
//   memory_bench [rounds] [seconds of play]   (default 3 rounds, 60 s)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/BenchSupport.h"
#include "support/GameRunner.h"

using namespace testsupport;

int main(int argc, char** argv)
{
    const int rounds = static_cast<int>(bench::numberArg(argc, argv, 1, 3));
    const double play = bench::numberArg(argc, argv, 2, 60);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string folder =
        makeRunFolder("bench", std::filesystem::current_path().string());
    const std::string ready = folder + "/bare-ready";
    std::mt19937 random(7);
    const char* const arrows[] = {"Left", "Right", "Up", "Down"};

    std::vector<double> game, bare;
    for (int r = 0; r < rounds; ++r) {
        std::filesystem::remove(folder + "/GameLog.txt");
        ChildProcess g = bench::startChild(folder, folder + "/silent-santa");
        if (bench::waitForLine(g, folder + "/GameLog.txt", gameLoopStarted(), 60) < 0) {
            std::fprintf(stderr, "memory_bench: the game did not start\n");
            g.stop();
            continue;
        }
        sleepSeconds(1.0);
        xdotool("", "key", "space");
        const double end = nowSeconds() + play;
        while (nowSeconds() < end) {
            const std::string arrow = arrows[random() % 4];
            xdotool("", "keydown", arrow);
            sleepSeconds(0.3 + (random() % 120) / 100.0);
            xdotool("", "keyup", arrow);
        }
        const ChildResult gameEnd = g.stop();

        std::filesystem::remove(ready);
        ChildProcess b = bench::startChild(folder, bench::bareWindowProgram(), {ready, "10"});
        const ChildResult bareEnd = b.wait();
        if (!bareEnd.exited || bareEnd.status != 0) {
            std::fprintf(stderr, "memory_bench: the bare window failed\n");
            continue;
        }
        game.push_back(gameEnd.peakMiB);
        bare.push_back(bareEnd.peakMiB);
        std::printf("round %d: game %.1f MiB, bare window %.1f MiB\n", r, gameEnd.peakMiB,
                    bareEnd.peakMiB);
    }
    removeFolder(folder);
    if (game.empty()) return 1;
    const double g = bench::median(game), b = bench::median(bare);
    std::printf("\nPeak resident size, medians of %zu rounds (%.0f s of play)\n", game.size(), play);
    std::printf("| what | MiB |\n|---|---|\n");
    std::printf("| bare window made the same way (same drawing path and display options) | %.1f |\n", b);
    std::printf("| the game: start screen, Play, walking | %.1f |\n", g);
    std::printf("| the game beyond the bare window | %.1f (goal <= 45) |\n", g - b);
    std::printf("| ratio game / bare | %.2f |\n", g / b);
    return 0;
}
