// Frames of the real program in real play, counted by the renderer itself, beside a bare window
// in the same run.
//
// The game is started on a virtual screen of its own with Mesa's frame counter on
// (GALLIUM_HUD=fps, written to a file every half second, GALLIUM_HUD_DUMP_DIR); Play is chosen
// and Santa walks a fixed pattern of arrow keys while the weather changes by itself (heavy snow
// and night come within a minute). Each half second's count is a sample; the figures are the
// median and the slowest tenth of the samples of play, in frames per game tick (59.64 ticks a
// second). The reference, alternating with the game: the bare window (bench/bare_window), made
// the same way, presenting a frame every 1/60 s, counted the same way: what the machine's load
// leaves of 60 frames a second at that moment. Only Mesa's Gallium drivers (llvmpipe among them)
// count frames this way; elsewhere the bench says so and stops.
//
// Run from the run folder:  play_bench [seconds of play] [rounds] [screenshot folder]
// (default 75 s, 1 round; with a folder, a screenshot every 10 s goes there). The environment
// passes through, so SILENT_SANTA_RENDERER=hardware measures the other path.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/BenchSupport.h"
#include "support/GameRunner.h"

using namespace testsupport;

namespace {

constexpr double kTicksPerSecond = 1.0 / (1.0 / 60 + 0.0001);
constexpr double kSamplePeriod = 0.5;  // seconds per counted sample
constexpr double kBareSeconds = 20;

// The walk: each step holds one arrow for a while (seconds), then stands for a moment. A small
// square on the snow below Santa's start, away from the sea, the ice and the penguins' beats.
struct Step {
    const char* key;
    double seconds;
};
const Step kWalk[] = {{"Down", 0.7}, {"Right", 0.3}, {"Up", 0.7}, {"Left", 0.3}};

std::vector<std::string> counterEnv(const std::string& dumps)
{
    // The counter is not drawn: only its file is wanted.
    return {"GALLIUM_HUD=fps", "GALLIUM_HUD_VISIBLE=false", "GALLIUM_HUD_DUMP_DIR=" + dumps,
            "GALLIUM_HUD_PERIOD=" + std::to_string(kSamplePeriod), "ALSOFT_DRIVERS=null"};
}

// The frames/s samples written so far, from the skip-th on.
std::vector<double> samples(const std::string& dumps, size_t skip)
{
    std::vector<double> values;
    const std::vector<std::string> lines = readLines(dumps + "/fps");
    for (size_t i = skip; i < lines.size(); ++i) values.push_back(std::atof(lines[i].c_str()));
    return values;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(std::floor(p * (values.size() - 1)));
    return values[at];
}

struct Round {
    std::vector<double> fps;
    std::string path;  // the log's drawing-path line
};

Round playRound(double seconds, const std::string& shots, int round)
{
    Round result;
    PrivateDisplay screen;
    const std::string folder = makeRunFolder("play", std::filesystem::current_path().string());
    const std::string dumps = makeTempFolder("play-fps");
    if (!screen.ready() || folder.empty() || dumps.empty()) return result;
    GameProcess game(folder, counterEnv(dumps), screen.name());
    const double started = nowSeconds();
    if (!waitForGameLoop(folder, 60)) {
        std::fprintf(stderr, "play_bench: the game did not start\n");
        return result;
    }
    sleepSeconds(1.0);
    game.key("space");
    const double playStart = nowSeconds();
    double nextShot = playStart + 10;
    size_t step = 0;
    while (nowSeconds() - playStart < seconds && game.running()) {
        const Step& s = kWalk[step++ % (sizeof kWalk / sizeof kWalk[0])];
        game.keyDown(s.key);
        sleepSeconds(s.seconds);
        game.keyUp(s.key);
        sleepSeconds(0.3);
        if (!shots.empty() && nowSeconds() >= nextShot) {
            char name[64];
            std::snprintf(name, sizeof name, "/round%d-%03.0fs.png", round, nowSeconds() - playStart);
            game.screenshot(shots + name);
            nextShot += 10;
        }
    }
    // The samples of play: those after Play was chosen, and a second more.
    const size_t skip = static_cast<size_t>(std::ceil((playStart - started + 1) / kSamplePeriod));
    result.fps = samples(dumps, skip);
    game.closeWindow();
    game.wait(10);
    for (const std::string& line : readLines(folder + "/GameLog.txt"))
        if (line.find("Drawing path:") != std::string::npos) result.path = line;
    removeFolder(folder);
    removeFolder(dumps);
    return result;
}

std::vector<double> bareRound()
{
    PrivateDisplay screen;
    const std::string folder = makeTempFolder("play-bare");
    const std::string dumps = makeTempFolder("play-bare-fps");
    std::vector<double> fps;
    if (!screen.ready() || folder.empty() || dumps.empty()) return fps;
    ChildOptions options;
    options.folder = folder;
    options.hideStdout = options.hideStderr = true;
    options.env = counterEnv(dumps);
    options.env.push_back("DISPLAY=" + screen.name());
    ChildProcess bare(bench::bareWindowProgram(),
                      {"bare_window", folder + "/ready", std::to_string(kBareSeconds)}, options);
    const double started = nowSeconds();
    bench::waitForFile(bare, folder + "/ready", 60);
    const double ready = nowSeconds();
    bare.wait(kBareSeconds + 60);
    fps = samples(dumps, static_cast<size_t>(std::ceil((ready - started + 1) / kSamplePeriod)));
    removeFolder(folder);
    removeFolder(dumps);
    return fps;
}

void row(const char* what, const std::vector<double>& fps)
{
    const double median = bench::median(fps), slow = percentile(fps, 0.1);
    std::printf("| %s | %zu | %.1f | %.2f | %.1f | %.2f | %.1f |\n", what, fps.size(), median,
                median / kTicksPerSecond, slow, slow / kTicksPerSecond,
                fps.empty() ? 0.0 : *std::min_element(fps.begin(), fps.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = bench::numberArg(argc, argv, 1, 75);
    const int rounds = static_cast<int>(bench::numberArg(argc, argv, 2, 1));
    const std::string shots = argc > 3 && argv[3][0] != '-' ? argv[3] : "";
    if (!shots.empty()) std::filesystem::create_directories(shots);

    std::vector<double> game, bare, ratios;
    std::string path;
    for (int r = 0; r < rounds; ++r) {
        const std::vector<double> b = bareRound();
        const Round g = playRound(seconds, shots, r);
        if (g.fps.empty() || b.empty()) {
            std::fprintf(stderr, "play_bench: round %d counted no frames (is the renderer one of "
                                 "Mesa's Gallium drivers?)\n", r);
            continue;
        }
        path = g.path;
        game.insert(game.end(), g.fps.begin(), g.fps.end());
        bare.insert(bare.end(), b.begin(), b.end());
        ratios.push_back(bench::median(g.fps) / bench::median(b));
        std::printf("round %d: game median %.1f frames/s (slowest tenth %.1f), bare window median "
                    "%.1f, ratio %.2f\n",
                    r, bench::median(g.fps), percentile(g.fps, 0.1), bench::median(b),
                    ratios.back());
        std::printf("  samples:");
        for (double v : g.fps) std::printf(" %.0f", v);
        std::printf("\n");
    }
    if (game.empty()) return 1;
    std::printf("\n%s\nFrames counted every %.1f s, %d round(s) of %.0f s of play\n",
                path.c_str(), kSamplePeriod, rounds, seconds);
    std::printf("| what | samples | median frames/s | frames/tick | slowest tenth frames/s | "
                "frames/tick | slowest sample |\n|---|---|---|---|---|---|---|\n");
    row("bare window, a frame every 1/60 s", bare);
    row("the game in play", game);
    std::printf("| ratio game / bare, median of the rounds' ratios | %.2f | | | | | |\n",
                bench::median(ratios));
    std::printf("goals: median >= 0.90 frames/tick, slowest tenth >= 0.75 frames/tick\n");
    return 0;
}
