// Walks Santa along a route of waypoints through the real game, tick by tick, and records the
// keys it pressed as a playthrough script for the tests.
//
//   record_route ROUTE_FILE SCRIPT_FILE     (run from the build folder, under a display)
//
// Route lines (feet points in world pixels; '#' starts a comment):
//   go X Y          walk until Santa's feet are at (X, Y), and stop there
//   via X Y         walk through (X, Y) without stopping
//   wait N          stand still for N ticks
//   feed left|right hold out a fish facing that way until the dolphin has swum home
//   respawn         after a catch or a fall: let go of every key and wait until play resumes
//   until C F OP V  stand still until the penguin of spawn code C has its field F (x, y or
//                   phase) OP (<=, >= or ==) V
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PlayScript.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

struct Step {
    std::string verb;
    float a = 0, b = 0;
    std::string side;
    int code = 0;
    std::string field, op;
};

_Penguin* penguinWithCode(int code)
{
    const std::string name = "lightX[" + std::to_string(code) + "]";
    for (_Penguin* p : gPenguinSystem->penguins)
        if (name == p->lightXName) return p;
    return nullptr;
}

bool holds(const Step& s)
{
    const _Penguin* p = penguinWithCode(s.code);
    if (!p) return true;
    const float v = s.field == "x" ? p->x : s.field == "y" ? p->y : static_cast<float>(p->patrolPhase);
    if (s.op == "<=") return v <= s.a;
    if (s.op == ">=") return v >= s.a;
    return v == s.a;
}

class Recorder {
public:
    explicit Recorder(GameHarness& game) : game_(game) {}

    void set(const std::set<std::string>& wanted)
    {
        for (const std::string& k : std::set<std::string>(held_))
            if (!wanted.count(k)) press(k, false);
        for (const std::string& k : wanted)
            if (!held_.count(k)) press(k, true);
    }
    void tick()
    {
        const int before = gameState;
        game_.tick();
        ++tick_;
        if (gameState != before) std::printf("tick %d: state %d -> %d\n", tick_, before, gameState);
        if (tick_ % 60 == 0 || (traceFrom_ >= 0 && tick_ >= traceFrom_)) report();
    }
    float feetX() const { return gMap->scrollX + gSanta->x + 32; }
    float feetY() const { return gMap->scrollY + gSanta->y + 59; }
    void report() const
    {
        std::printf("tick %5d feet %7.1f %7.1f v %5.2f %5.2f state %d fish %d lives %d |", tick_,
                    feetX(), feetY(), gSanta->vx, gSanta->vy, gameState, gSanta->fish, gSanta->lives);
        for (_Penguin* p : gPenguinSystem->penguins) std::printf(" (%.0f,%.0f)", p->x, p->y);
        std::printf("\n");
    }
    int ticks() const { return tick_; }
    int traceFrom_ = getenv("TRACE_FROM") ? atoi(getenv("TRACE_FROM")) : -1;
    std::vector<ScriptEvent> events;

private:
    void press(const std::string& key, bool down)
    {
        events.push_back({tick_, down, key});
        if (down) {
            held_.insert(key);
            game_.keyDown(keycodeOf(key));
        } else {
            held_.erase(key);
            game_.keyUp(keycodeOf(key));
        }
    }
    GameHarness& game_;
    std::set<std::string> held_;
    int tick_ = 0;
};

// How far Santa still slides on ordinary ground from speed v once the key is released.
float stoppingDistance(float v)
{
    v = std::fabs(v);
    return v * v / 0.2f + v / 2;
}

bool walkTo(Recorder& r, float tx, float ty)
{
    for (int guard = 0; guard < 4000; ++guard) {
        if (gameState != STATE_PLAYING) return false;
        const float dx = tx - r.feetX(), dy = ty - r.feetY();
        std::set<std::string> keys;
        if (std::fabs(dx) > stoppingDistance(gSanta->vx) + 2) keys.insert(dx > 0 ? "Right" : "Left");
        if (std::fabs(dy) > stoppingDistance(gSanta->vy) + 2) keys.insert(dy > 0 ? "Down" : "Up");
        if (keys.empty() && std::fabs(dx) <= 4 && std::fabs(dy) <= 4 && gSanta->vx == 0 &&
            gSanta->vy == 0)
            return true;
        r.set(keys);
        r.tick();
    }
    return false;
}

bool passThrough(Recorder& r, float tx, float ty)
{
    for (int guard = 0; guard < 4000; ++guard) {
        if (gameState != STATE_PLAYING) return false;
        const float dx = tx - r.feetX(), dy = ty - r.feetY();
        if (std::fabs(dx) <= 12 && std::fabs(dy) <= 12) return true;
        std::set<std::string> keys;
        if (std::fabs(dx) > stoppingDistance(gSanta->vx) + 2) keys.insert(dx > 0 ? "Right" : "Left");
        if (std::fabs(dy) > stoppingDistance(gSanta->vy) + 2) keys.insert(dy > 0 ? "Down" : "Up");
        r.set(keys);
        r.tick();
    }
    return false;
}

bool feed(Recorder& r, bool left)
{
    if ((gSanta->facingLeft == 1) != left) {
        r.set({left ? "Left" : "Right"});
        r.tick();
        r.set({});
    }
    r.set({"Space"});
    const int dolphins = gSanta->dolphinIndex;
    for (int guard = 0; guard < 2000; ++guard) {
        r.tick();
        if (gSanta->dolphinIndex != dolphins || gameState == STATE_VICTORY) {
            r.set({});
            return true;
        }
        if (gameState != STATE_PLAYING && gameState != STATE_FEEDING &&
            gameState != STATE_DOLPHIN_THANKS && gameState != STATE_DOLPHIN_SAVED)
            return false;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_route ROUTE_FILE SCRIPT_FILE\n");
        return 2;
    }
    std::vector<Step> steps;
    std::vector<std::string> comments;
    {
        std::ifstream in(argv[1]);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("#", 0) == 0) comments.push_back(line.substr(line.find_first_not_of("# ")));
            std::istringstream words(line.substr(0, line.find('#')));
            Step s;
            if (!(words >> s.verb)) continue;
            if (s.verb == "go" || s.verb == "via") words >> s.a >> s.b;
            if (s.verb == "wait") words >> s.a;
            if (s.verb == "feed") words >> s.side;
            if (s.verb == "until") words >> s.code >> s.field >> s.op >> s.a;
            steps.push_back(s);
        }
    }

    // The game runs inside a private run folder: settle where the script goes first.
    const std::string scriptPath = std::filesystem::absolute(argv[2]).string();
    GameHarness game;
    game.snowMoves = true;
    choosePlay();
    Recorder r(game);
    bool ok = true;
    for (const Step& s : steps) {
        if (s.verb == "go") ok = walkTo(r, s.a, s.b);
        if (s.verb == "via") ok = passThrough(r, s.a, s.b);
        if (s.verb == "wait") {
            r.set({});
            for (int i = 0; i < s.a && gameState == STATE_PLAYING; ++i) r.tick();
            ok = gameState == STATE_PLAYING;
        }
        if (s.verb == "feed") ok = feed(r, s.side == "left");
        if (s.verb == "respawn") {
            r.set({});
            for (int i = 0; i < 3000 && gameState != STATE_PLAYING; ++i) r.tick();
            ok = gameState == STATE_PLAYING;
        }
        if (s.verb == "until") {
            r.set({});
            for (int i = 0; i < 3000 && gameState == STATE_PLAYING && !holds(s); ++i) r.tick();
            ok = gameState == STATE_PLAYING && holds(s);
        }
        r.report();
        const bool catchExpected = &s != &steps.back() && (&s + 1)->verb == "respawn";
        if (!ok && catchExpected) ok = true;
        if (!ok) {
            std::printf("FAILED at step %s %.0f %.0f\n", s.verb.c_str(), s.a, s.b);
            break;
        }
    }
    r.set({});
    comments.push_back("recorded by tools/playtest/record_route from " +
                       std::string(argv[1]).substr(std::string(argv[1]).find_last_of('/') + 1));
    writeScript(scriptPath, r.events, comments);
    std::printf("%s after %d ticks, %zu key events\n", ok ? "done" : "stopped", r.ticks(), r.events.size());
    return ok ? 0 : 1;
}
