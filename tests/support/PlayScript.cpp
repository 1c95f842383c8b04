/*
 * Reads and writes key scripts and plays them on a GameHarness: each script event is delivered
 * before the tick it names, the harness ticks once per step, and every change of gameState is
 * logged with its tick.
 */
#include "support/PlayScript.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "shell/Globals.h"
#include "shell/StartScreen.h"
#include "support/GameHarness.h"

namespace testsupport {

int keycodeOf(const std::string& key)
{
    if (key == "Left") return ALLEGRO_KEY_LEFT;
    if (key == "Right") return ALLEGRO_KEY_RIGHT;
    if (key == "Up") return ALLEGRO_KEY_UP;
    if (key == "Down") return ALLEGRO_KEY_DOWN;
    if (key == "Space") return ALLEGRO_KEY_SPACE;
    if (key == "Escape") return ALLEGRO_KEY_ESCAPE;
    // -1 for any other name; readScript rejects a line that gives one.
    return -1;
}

std::vector<ScriptEvent> readScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<ScriptEvent> events;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Skipped lines are still counted, so an error names the file's own line number.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ScriptEvent e;
        std::string verb;
        // Every line must give a tick, down or up and a known key; ticks may repeat but never go
        // back.
        if (!(words >> e.tick >> verb >> e.key) || (verb != "down" && verb != "up") ||
            keycodeOf(e.key) < 0 || (!events.empty() && e.tick < events.back().tick)) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": bad line: " + line);
        }
        e.down = verb == "down";
        events.push_back(e);
    }
    return events;
}

void writeScript(const std::string& path, const std::vector<ScriptEvent>& events,
                 const std::vector<std::string>& comments)
{
    std::ofstream out(path);
    for (const std::string& c : comments) out << "# " << c << "\n";
    for (const ScriptEvent& e : events) out << e.tick << (e.down ? " down " : " up ") << e.key << "\n";
}

void choosePlay()
{
    // menuChoice 1 is taken as Play and confirmed with Space; the screen's result is not used.
    menuChoice = 1;
    ALLEGRO_EVENT event = keyEvent(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_SPACE);
    int result = 0;
    startScreenHandleEvent(event, &result);
}

std::vector<std::string> visitStartScreen(GameHarness& game, int timerTicks)
{
    game.clearTrace();
    enterStartScreen();
    int result = 0;
    for (int i = 0; i < timerTicks; ++i)
        startScreenHandleEvent(keyEvent(ALLEGRO_EVENT_TIMER, 0), &result);
    // Copied before Play is chosen, so the sounds of starting the game are not in the result.
    const std::vector<std::string> heard = game.trace;
    choosePlay();
    // Space is released so the game does not begin with it held.
    game.keyUp(ALLEGRO_KEY_SPACE);
    return heard;
}

std::vector<StateChange> playScript(GameHarness& game, const std::vector<ScriptEvent>& events,
                                    int maxTicks)
{
    std::vector<StateChange> changes{{0, gameState}};
    size_t next = 0;
    for (int tick = 0; tick < maxTicks && gameState != STATE_START_SCREEN; ++tick) {
        // Every event whose tick has come is delivered before the tick runs; with events at ticks
        // 0 and 3, tick 0 gets the first and tick 3 the second.
        for (; next < events.size() && events[next].tick <= tick; ++next) {
            const int code = keycodeOf(events[next].key);
            if (events[next].down)
                game.keyDown(code);
            else
                game.keyUp(code);
        }
        game.tick();
        // A change during tick 4 is recorded as tick 5, the tick the new state begins; reaching
        // the start screen is recorded and ends the loop.
        if (gameState != changes.back().state) changes.push_back({tick + 1, gameState});
    }
    return changes;
}

std::vector<ScriptEvent> readPlaythrough(const std::string& name)
{
    return readScript(std::string(SANTA_SOURCE_DIR) + "/tests/shell/playthroughs/" + name + ".keys");
}

}  // namespace testsupport
