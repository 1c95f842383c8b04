// A long game of random keys through the real game flow, the start screen included, with the
// world's invariants checked after every tick. A random walker alone would rarely feed a
// dolphin, so the player mixes aimless wandering with errands: going to the dolphin it looks
// for, into the sea, up to a penguin, or past one so that it finds his footprints.
//
//   SANTA_SOAK_TICKS   ticks to play (default 15000, about 4 minutes of play: every state)
//   SANTA_SOAK_SEED    seed of the player's choices (default 1)
//   SANTA_SOAK_FRAMES  compose a frame every this many ticks (default 100; 0 for none)
// tools/release/soak.sh runs 100,000 ticks in the sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/StartScreen.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "world/Map.h"

using testsupport::GameHarness;
using testsupport::keyEvent;

namespace {

long envLong(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

constexpr size_t kMaxFootprints = 400;
constexpr int kMaxFlakes = 1050;

const std::set<int> kAllStates = {
    STATE_PLAYING,      STATE_SPOTTED,    STATE_SPOTTED_FADE,   STATE_CAUGHT_FOOTSTEPS,
    STATE_CAUGHT_SEEN,  STATE_FREEZING,   STATE_LOST_LIFE,      STATE_FEEDING,
    STATE_DOLPHIN_THANKS, STATE_DOLPHIN_SAVED, STATE_OUT_OF_LIVES, STATE_OUT_OF_FISH,
    STATE_START_SCREEN, STATE_VICTORY};

enum class Errand { Wander, Feed, Swim, MeetPenguin, PassPenguin, Escape };

const char* errandName(Errand e)
{
    switch (e) {
    case Errand::Wander: return "wander";
    case Errand::Feed: return "feed";
    case Errand::Swim: return "swim";
    case Errand::MeetPenguin: return "meet a penguin";
    case Errand::PassPenguin: return "pass a penguin";
    case Errand::Escape: return "escape";
    }
    return "";
}

class SoakPlayer {
public:
    SoakPlayer(GameHarness& game, unsigned seed) : game_(game), random_(seed)
    {
        for (int r = 0; r < gMap->rows; ++r)
            for (int c = 0; c < gMap->columns; ++c) {
                const int code = gMap->cellCode(r, c);
                if (code == 10) firstDolphin_.push_back({r, c});
                if (code == 11) secondDolphin_.push_back({r, c});
            }
        // The tour: every way a game can go, once, before the errands are left to chance.
        // Passing penguins is tried until one of them has found the footprints.
        for (int i = 0; i < 12; ++i) tour_.push_back(Errand::PassPenguin);
        for (int i = 0; i < 2; ++i) tour_.push_back(Errand::Feed);               // victory
        for (int i = 0; i < 3; ++i) tour_.push_back(Errand::Swim);               // out of lives
        for (int i = 0; i < 3; ++i) tour_.push_back(Errand::MeetPenguin);        // out of fish
        tour_.push_back(Errand::Escape);
    }

    bool footprintsFound_ = false;  // set by the soak when the state was reached
    bool hasFeedingCells() const { return !firstDolphin_.empty() && !secondDolphin_.empty(); }
    std::map<std::string, int> errandsRun;

    // Called before each tick of play.
    void play()
    {
        if (gameState != STATE_PLAYING) {
            // Whatever the screen shows, keys keep coming now and then.
            if (chance(0.01)) randomArrow();
            return;
        }
        if (left_ <= 0) startErrand();
        --left_;
        switch (errand_) {
        case Errand::Wander:
            if (chance(0.04)) randomArrow();
            if (chance(0.005)) game_.keyDown(ALLEGRO_KEY_SPACE);
            if (chance(0.02)) game_.keyUp(ALLEGRO_KEY_SPACE);
            break;
        case Errand::Feed:
        case Errand::Swim:
        case Errand::MeetPenguin:
        case Errand::PassPenguin:
        case Errand::Escape: break;  // set up in startErrand; the game does the rest
        }
    }

    // A new visit of the start screen: every third one the player means to leave.
    void enterStartScreen() { wantsExit_ = ++visits_ % 3 == 0; }

    // The start screen's keys, between its timer events: random arrows, then the choice.
    void onStartScreen(int* result, bool* done)
    {
        if (!chance(0.02)) return;
        int key = ALLEGRO_KEY_SPACE;
        if (chance(0.4)) key = chance(0.5) ? ALLEGRO_KEY_UP : ALLEGRO_KEY_DOWN;
        else if (wantsExit_ && menuChoice != MENU_EXIT) key = ALLEGRO_KEY_DOWN;
        else if (!wantsExit_ && menuChoice != MENU_PLAY) key = ALLEGRO_KEY_UP;
        // The Options screen is a test of its own; the soak plays and leaves.
        if (key == ALLEGRO_KEY_SPACE && menuChoice == MENU_OPTIONS) key = ALLEGRO_KEY_UP;
        *done = startScreenHandleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, key), result);
    }

    bool chance(double p) { return uniform() < p; }

private:
    struct Cell {
        int r, c;
    };

    double uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    void releaseAll()
    {
        for (int key : {ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN,
                        ALLEGRO_KEY_SPACE})
            game_.keyUp(key);
    }

    void randomArrow()
    {
        static const int keys[] = {ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN};
        const int key = keys[below(4)];
        if (chance(0.6)) game_.keyDown(key);
        else game_.keyUp(key);
    }

    void startErrand()
    {
        releaseAll();
        if (footprintsFound_)
            while (!tour_.empty() && tour_.front() == Errand::PassPenguin) tour_.erase(tour_.begin());
        if (!tour_.empty()) {
            errand_ = tour_.front();
            tour_.erase(tour_.begin());
        } else {
            const double pick = uniform();
            errand_ = pick < 0.45   ? Errand::Wander
                      : pick < 0.65 ? Errand::Feed
                      : pick < 0.75 ? Errand::Swim
                      : pick < 0.85 ? Errand::MeetPenguin
                      : pick < 0.97 ? Errand::PassPenguin
                                    : Errand::Escape;
        }
        ++errandsRun[errandName(errand_)];
        left_ = 300;
        switch (errand_) {
        case Errand::Wander: left_ = 200 + below(600); break;
        case Errand::Feed: {
            // Stand on the shore cell of the dolphin being looked for, face the water, hold Space.
            const bool first = gSanta->dolphinIndex == 0;
            const std::vector<Cell>& cells = first ? firstDolphin_ : secondDolphin_;
            const Cell cell = cells[below(static_cast<int>(cells.size()))];
            game_.placeSantaAtWorld(cell.c * 32.0f + 16 - 32, cell.r * 32.0f + 16 - 59);
            gSanta->vx = gSanta->vy = 0;
            game_.keyDown(first ? ALLEGRO_KEY_LEFT : ALLEGRO_KEY_RIGHT);
            game_.keyUp(first ? ALLEGRO_KEY_LEFT : ALLEGRO_KEY_RIGHT);
            game_.keyDown(ALLEGRO_KEY_SPACE);
            left_ = 260;
            break;
        }
        case Errand::Swim:
            // West of the start lies the sea.
            game_.placeSantaAtWorld(500, 180);
            game_.keyDown(ALLEGRO_KEY_LEFT);
            left_ = 200;
            break;
        case Errand::MeetPenguin: {
            const _Penguin* p = gPenguinSystem->penguins[below(static_cast<int>(gPenguinSystem->penguins.size()))];
            game_.placeSantaAtWorld(p->x - 40, p->y + 20);
            left_ = 30;
            break;
        }
        case Errand::PassPenguin: {
            // Walk along a line just out of the penguin's sight above it: the prints are not.
            // Each penguin in turn: some patrol where the ground takes no prints.
            const _Penguin* p = gPenguinSystem->penguins[passed_++ % gPenguinSystem->penguins.size()];
            game_.placeSantaAtWorld(p->x - 170, p->y - 90);
            gSanta->vx = gSanta->vy = 0;
            game_.keyDown(ALLEGRO_KEY_RIGHT);
            left_ = 110;
            break;
        }
        case Errand::Escape:
            game_.keyDown(ALLEGRO_KEY_ESCAPE);
            game_.keyUp(ALLEGRO_KEY_ESCAPE);
            left_ = 1;
            break;
        }
    }

    GameHarness& game_;
    std::mt19937 random_;
    std::vector<Cell> firstDolphin_, secondDolphin_;
    std::vector<Errand> tour_;
    Errand errand_ = Errand::Wander;
    int left_ = 0;
    int visits_ = 0;
    size_t passed_ = 0;
    bool wantsExit_ = false;
};

TEST(Soak, RandomPlayReachesEveryStateAndKeepsTheWorldInBounds)
{
    const long ticks = envLong("SANTA_SOAK_TICKS", 15000);
    const unsigned seed = static_cast<unsigned>(envLong("SANTA_SOAK_SEED", 1));
    const long frameEvery = envLong("SANTA_SOAK_FRAMES", 100);
    std::srand(seed);

    GameHarness game;
    game.snowMoves = true;
    SoakPlayer player(game, seed);
    ASSERT_TRUE(player.hasFeedingCells());

    std::set<int> states;
    std::map<std::string, int> endings;
    size_t maxFootprints = 0;
    int maxFlakes = 0, minFlakes = kMaxFlakes;
    long nextWeather = 1200;
    bool inStartScreen = false;
    long failures = 0;

    gameState = STATE_START_SCREEN;
    for (long t = 0; t < ticks && failures < 5; ++t) {
        // The weather turns by itself every 15 to 29 s of game time.
        if (t == nextWeather) {
            al_set_timer_count(gSnowflakeSystem->timerChange, 1);
            nextWeather = t + (player.chance(0.5) ? 900 : 1740);
        }

        const int before = gameState;
        if (gameState == STATE_START_SCREEN) {
            if (!inStartScreen) {
                // As runStartScreen enters, without its loop (which waits on the real timer).
                enterStartScreen();
                player.enterStartScreen();
            }
            inStartScreen = true;
            int result = 1;
            bool done = startScreenHandleEvent(keyEvent(ALLEGRO_EVENT_TIMER, 0), &result);
            if (!done) player.onStartScreen(&result, &done);
            if (done) {
                inStartScreen = false;
                ++endings[result == 0 ? "play" : "exit"];
                // Exit ends a real run; the soak starts the next one where the player would.
                if (result != 0) gameState = STATE_START_SCREEN;
            }
            if (frameEvery > 0 && t % frameEvery == 0) composeStartScreenFrame();
        } else {
            inStartScreen = false;
            player.play();
            game.tick();
            if (frameEvery > 0 && t % frameEvery == 0 && gameState != STATE_START_SCREEN) composeFrame();
        }
        if (before != gameState && (gameState == STATE_OUT_OF_FISH || gameState == STATE_OUT_OF_LIVES ||
                                    gameState == STATE_VICTORY))
            ++endings[gameState == STATE_VICTORY ? "victory" : gameState == STATE_OUT_OF_FISH ? "out of fish" : "out of lives"];
        states.insert(gameState);
        if (gameState == STATE_CAUGHT_FOOTSTEPS) player.footprintsFound_ = true;

        // The invariants, every tick.
        const size_t prints = gSanta->footsteps.size();
        const int flakes = gSnowflakeSystem->count();
        maxFootprints = std::max(maxFootprints, prints);
        maxFlakes = std::max(maxFlakes, flakes);
        minFlakes = std::min(minFlakes, flakes);
        const float feetX = gMap->scrollX + gSanta->x + 32, feetY = gMap->scrollY + gSanta->y + 59;
        const bool ok = prints <= kMaxFootprints && flakes <= kMaxFlakes && gSanta->fish >= 0 &&
                        gSanta->lives >= 0 && kAllStates.count(gameState) == 1 &&
                        gMap->scrollX >= 0 && gMap->scrollX <= gMap->maxScrollX && gMap->scrollY >= 0 &&
                        gMap->scrollY <= gMap->maxScrollY && feetX >= 0 && feetX < 2560 &&
                        feetY >= 0 && feetY < 1280;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "tick " << t << " state " << gameState << ": footprints " << prints
                          << ", flakes " << flakes << ", fish " << gSanta->fish << ", lives "
                          << gSanta->lives << ", scroll (" << gMap->scrollX << ", " << gMap->scrollY
                          << "), feet (" << feetX << ", " << feetY << ")";
        }
    }

    std::string seen;
    for (const auto& [name, n] : endings) seen += name + " " + std::to_string(n) + ", ";
    for (const auto& [name, n] : player.errandsRun) seen += name + " x" + std::to_string(n) + ", ";
    std::printf("soak: %ld ticks, seed %u: %s most footprints %zu, flakes %d to %d\n", ticks, seed,
                seen.c_str(), maxFootprints, minFlakes, maxFlakes);
    RecordProperty("maxFootprints", static_cast<int>(maxFootprints));
    RecordProperty("maxFlakes", maxFlakes);

    std::vector<int> missing;
    for (int s : kAllStates)
        if (!states.count(s)) missing.push_back(s);
    EXPECT_TRUE(missing.empty()) << "states never reached: " << ::testing::PrintToString(missing);
    EXPECT_GE(endings["play"], 1);
    EXPECT_GE(endings["exit"], 1);
    // Both weathers came: the snow rose to its heavy count and fell back to its light one.
    EXPECT_GT(maxFlakes, 900);
    EXPECT_LT(minFlakes, 200);
}

}  // namespace
