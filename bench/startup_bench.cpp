// Start-up: from process start to the main loop, beside a bare Allegro window made the same way
// (the drawing path chosen as the game chooses it, that path's display options; its time to a
// first presented frame), and the parts of the game's start-up. Beside them, the game with its
// drawing path forced (SILENT_SANTA_RENDERER=software), which skips asking the renderer: the
// difference is what asking costs the player.
//
// Run from the run folder (make bench does):  startup_bench [rounds]   (default 7)
// Each round starts both programs as fresh processes, alternately; medians are reported.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <allegro5/allegro.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "core/Log.h"
#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/BenchSupport.h"
#include "support/Files.h"
#include "support/GameRunner.h"
#include "world/LevelData.h"
#include "world/Map.h"

namespace {

const char* const kParts[] = {"library, window, fonts, buffers", "Santa's images",
                              "map images", "map pictures (classes from the tile sheet)",
                              "penguins", "shaders built, lights set", "snowfall",
                              "sound (engine, music loaded)", "title picture"};
constexpr int kPartCount = sizeof kParts / sizeof kParts[0];

// Resident size now and its peak so far, MiB, from /proc/self/status.
void residentMiB(double* now, double* peak)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb;
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) *now = kb / 1024.0;
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) *peak = kb / 1024.0;
    }
    if (status) std::fclose(status);
}

// CPU time of the whole process (the renderer's threads too), seconds.
double processCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The game's start-up in its own order (shell/Game.cpp), with a stopwatch between the parts,
// the resident size (now, peak) and the process's CPU time of each:
// parts[kStride * i] to [kStride * i + 3].
constexpr int kStride = 4;
void timedStartUp(double* parts)
{
    double last = testsupport::nowSeconds(), lastCpu = processCpuSeconds();
    auto lap = [&](int i) {
        const double now = testsupport::nowSeconds(), cpu = processCpuSeconds();
        parts[kStride * i] = now - last;
        parts[kStride * i + 3] = cpu - lastCpu;
        residentMiB(&parts[kStride * i + 1], &parts[kStride * i + 2]);
        last = testsupport::nowSeconds();
        lastCpu = processCpuSeconds();
    };
    gSystem = new _System();
    gSystem->init();
    lap(0);
    gSanta = new _Santa();
    gSanta->loadGraphics();
    lap(1);
    gMap = new _Map();
    gMap->loadImages();
    lap(2);
    gMap->loadLevel(levelGround, levelObjects, LEVEL_ROWS, LEVEL_COLUMNS);
    gSystem->targetBackbuffer();
    lap(3);
    gPenguinSystem = new _PenguinSystem();
    gPenguinSystem->createPenguins(gMap);
    lap(4);
    gShaderSystem = new _ShaderSystem();
    gShaderSystem->init();
    gShaderSystem->setupMapLights(gMap);
    gShaderSystem->setupPenguinLights(gPenguinSystem);
    lap(5);
    gSnowflakeSystem = new _SnowflakeSystem();
    lap(6);
    gSoundMusic = new _SoundMusic();
    lap(7);
    gSystem->loadTitle();
    lap(8);
}

// One in-process start-up in a child of its own (the library starts once per process).
bool measureParts(const std::string& folder, double* parts)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    bench::ChildProcess child([&] {
        close(fds[0]);
        if (chdir(folder.c_str()) != 0) _exit(1);
        double local[kStride * kPartCount] = {};
        timedStartUp(local);
        if (write(fds[1], local, sizeof local) != static_cast<ssize_t>(sizeof local)) _exit(1);
        _exit(0);
    });
    close(fds[1]);
    const bool ok = read(fds[0], parts, sizeof(double) * kStride * kPartCount) ==
                    static_cast<ssize_t>(sizeof(double) * kStride * kPartCount);
    close(fds[0]);
    const bench::ChildResult end = child.wait();
    return ok && end.exited && end.status == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = static_cast<int>(bench::numberArg(argc, argv, 1, 7));
    setenv("ALSOFT_DRIVERS", "null", 0);  // the same sound path on every machine
    const std::string runFolder = std::filesystem::current_path().string();
    const std::string folder = testsupport::makeRunFolder("bench", runFolder);
    const std::string ready = folder + "/bare-ready";

    std::vector<double> game, bare, gameCpu, bareCpu, forced;
    std::vector<std::vector<double>> parts(kPartCount), rss(kPartCount), peak(kPartCount),
        cpu(kPartCount);
    for (int r = 0; r < rounds; ++r) {
        std::filesystem::remove(folder + "/GameLog.txt");
        bench::ChildProcess g = bench::startChild(folder, folder + "/silent-santa");
        const double toLoop =
            bench::waitForLine(g, folder + "/GameLog.txt", testsupport::gameLoopStarted(), 30);
        const bench::ChildResult gEnd = g.stop();

        std::filesystem::remove(folder + "/GameLog.txt");
        bench::ChildProcess f = bench::startChild(folder, folder + "/silent-santa", {},
                                                  {std::string(RENDERER_VARIABLE) + "=software"});
        const double forcedToLoop =
            bench::waitForLine(f, folder + "/GameLog.txt", testsupport::gameLoopStarted(), 30);
        f.stop();

        std::filesystem::remove(ready);
        bench::ChildProcess b = bench::startChild(folder, bench::bareWindowProgram(), {ready});
        const double toFrame = bench::waitForFile(b, ready, 30);
        const bench::ChildResult bEnd = b.stop();

        double laps[kStride * kPartCount] = {};
        const bool lapsOk = measureParts(folder, laps);
        if (toLoop < 0 || toFrame < 0 || forcedToLoop < 0 || !lapsOk) {
            std::fprintf(stderr, "startup_bench: round %d failed (game %.3f, bare %.3f)\n", r,
                         toLoop, toFrame);
            continue;
        }
        game.push_back(toLoop);
        bare.push_back(toFrame);
        forced.push_back(toLoop - forcedToLoop);
        gameCpu.push_back(gEnd.cpuSeconds);
        bareCpu.push_back(bEnd.cpuSeconds);
        for (int i = 0; i < kPartCount; ++i) {
            parts[i].push_back(laps[kStride * i]);
            rss[i].push_back(laps[kStride * i + 1]);
            peak[i].push_back(laps[kStride * i + 2]);
            cpu[i].push_back(laps[kStride * i + 3]);
        }
        std::printf("round %d: game to main loop %.3f s, bare window to first frame %.3f s, "
                    "game with its path forced %.3f s\n", r, toLoop, toFrame, forcedToLoop);
    }
    testsupport::removeFolder(folder);
    if (game.empty()) return 1;

    const double g = bench::median(game), b = bench::median(bare);
    std::vector<double> beyond;  // per round: both ran on the same machine moments apart
    for (size_t i = 0; i < game.size(); ++i) beyond.push_back(game[i] - bare[i]);
    std::printf("\nStart-up, medians of %zu rounds (process start to ...)\n", game.size());
    std::printf("| what | seconds |\n|---|---|\n");
    std::printf("| bare window made the same way: first frame | %.3f |\n", b);
    std::printf("| the game: main loop | %.3f |\n", g);
    std::printf("| the game beyond the bare window, median of the rounds' differences | %.3f (goal <= 0.100) |\n",
                bench::median(beyond));
    std::printf("| ratio game / bare | %.2f |\n", g / b);
    std::printf("| asking the renderer: the game beyond the game with its path forced, median of "
                "the rounds' differences | %.3f |\n", bench::median(forced));
    std::vector<double> beyondCpu;
    for (size_t i = 0; i < gameCpu.size(); ++i) beyondCpu.push_back(gameCpu[i] - bareCpu[i]);
    std::printf("| CPU time used (all threads): bare window / the game / the game beyond, "
                "median of the rounds' differences | %.3f / %.3f / %.3f |\n",
                bench::median(bareCpu), bench::median(gameCpu), bench::median(beyondCpu));
    std::printf("\nParts of the game's start-up (in-process, medians; resident size after the part "
                "and its peak so far; CPU: the process's, all its threads)\n"
                "| part | ms | CPU ms | resident MiB | peak MiB |\n|---|---|---|---|---|\n");
    double sum = 0, sumCpu = 0;
    for (int i = 0; i < kPartCount; ++i) {
        const double m = bench::median(parts[i]) * 1000, c = bench::median(cpu[i]) * 1000;
        sum += m;
        sumCpu += c;
        std::printf("| %s | %.1f | %.1f | %.1f | %.1f |\n", kParts[i], m, c,
                    bench::median(rss[i]), bench::median(peak[i]));
    }
    std::printf("| sum of the medians | %.1f | %.1f | | |\n", sum, sumCpu);
    return 0;
}
