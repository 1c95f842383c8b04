#pragma once

#include <string>
#include <vector>

// A recorded playthrough: keys pressed and released by tick number, as a readable text file.
//
//   # comment
//   <tick> down <Key>
//   <tick> up <Key>
//
// Keys: Left Right Up Down Space Escape. Events of a tick reach the game before its tick runs.
namespace testsupport {

struct ScriptEvent {
    int tick;
    bool down;
    std::string key;
};

class GameHarness;

std::vector<ScriptEvent> readScript(const std::string& path);
// The recorded playthrough NAME (tests/shell/playthroughs/NAME.keys) of the shipped level.
std::vector<ScriptEvent> readPlaythrough(const std::string& name);
void writeScript(const std::string& path, const std::vector<ScriptEvent>& events,
                 const std::vector<std::string>& comments);
int keycodeOf(const std::string& key);

// What a playthrough saw: every state it passed through, in order, with the tick it began.
struct StateChange {
    int tick;
    int state;
};

// Plays a script from the start screen's Play (tick 0) for at most maxTicks ticks, or until
// the game is back on the start screen. Returns the state changes seen.
std::vector<StateChange> playScript(GameHarness& game, const std::vector<ScriptEvent>& events,
                                    int maxTicks);

// Chooses Play on the start screen, as a player would.
void choosePlay();

// The way back into a game after the start screen was entered (Escape, or a game's end): the
// screen's entry as runStartScreen makes it, timerTicks of its timer events, then Play chosen
// with Space, whose release reaches the game. Returns the sound calls made while the screen
// showed (before Play).
std::vector<std::string> visitStartScreen(GameHarness& game, int timerTicks);

}  // namespace testsupport
