#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <allegro5/allegro.h>

// What the player can do, and the keys that do it. Every place that reads a key asks here,
// never for a key code of its own, so a key the player rebinds changes everywhere at once.
//
//   actionTable()             every action: its settings name ("walk_left"), its label for
//                             people ("Walk left") and its default keys, in the order shown
//   isActionKey(a, event)     a key down or up of one of a's keys (Alt chords need Alt held)
//   menuKeyOf(event)          what a key down means to a menu: the arrows, Return (keypad Enter
//                             too), Space and Escape always, besides the bound walk, fish and
//                             back keys
//   keysOf(a), firstKeyOf(a)  a's keys now; the first is what a pad's control stands for
//   bindKey(a, keycode)       a's keys become that one key, unless another action holds it
//                             (then nothing changes and the holder is returned)
//   resetBindings()           every action back to its defaults
//   keyName, keysText(a)      key names in capitals, Allegro's own (KeyNames.h): "LEFT, A";
//                             keycodeNamed reads one back, ignoring case, and takes the
//                             window system's names al_keycode_to_name gives ("Return") too
//   walkKeysText, keysLine    the short lines of keys for the title and the pause screen
//   readBindings(lines)       the [keys] lines of the settings file (name -> text) in, the
//                             bindings and one line per problem out; bindingLines the other way
//   trackModifiers(event)     fed every keyboard event first, so Alt chords know Alt is held
//
// The window system's names need the keyboard driver (al_install_keyboard); Allegro's own
// names do not, so --help and the settings read the same with or without a window.

enum class Action { WalkLeft, WalkRight, WalkUp, WalkDown, Fish, Pause, Back, Fullscreen, Mute, Options, Help, Count };
constexpr int ACTION_COUNT = static_cast<int>(Action::Count);

// A key, maybe pressed with Alt (either Alt key) held.
struct KeyChord {
    int keycode = 0;
    bool alt = false;
    bool operator==(const KeyChord& o) const { return keycode == o.keycode && alt == o.alt; }
    bool operator!=(const KeyChord& o) const { return !(*this == o); }
};

struct ActionInfo {
    Action action;
    const char* name;   // in the settings file
    const char* label;  // for people
    std::vector<KeyChord> defaults;
};

const std::vector<ActionInfo>& actionTable();
const ActionInfo& actionInfo(Action action);
std::optional<Action> actionNamed(const std::string& name);

// The keys of every action, indexed by Action.
using Bindings = std::array<std::vector<KeyChord>, ACTION_COUNT>;
Bindings defaultBindings();
const Bindings& currentBindings();
void setBindings(const Bindings& bindings);
const std::vector<KeyChord>& keysOf(Action action);
// The first key bound to the action (0 if it has none).
int firstKeyOf(Action action);
// The action that holds this key (exactly this chord), if any.
std::optional<Action> holderOf(KeyChord key);
// Replaces the action's keys with this one key; when another action holds it, nothing changes
// and that action is returned.
std::optional<Action> bindKey(Action action, int keycode);
void resetBindings();

// Alt as held now, from the key events seen; forgotten when the window loses focus.
void trackModifiers(const ALLEGRO_EVENT& event);
void forgetModifiers();

// A key down or up of one of the action's keys. A key bound without Alt counts whether Alt is
// held or not, unless some action has that key with Alt (Alt+Enter is not Enter).
bool isActionKey(Action action, const ALLEGRO_EVENT& event);

enum class MenuKey { None, Up, Down, Left, Right, Confirm, Back };
// The keys every menu takes, whatever the player bound: "UP, DOWN, ..., ESCAPE".
std::string menuKeysText();
// What a key down means to a menu; None for anything else (and for key ups).
MenuKey menuKeyOf(const ALLEGRO_EVENT& event);

std::string keyName(int keycode);
// The key code of a name as keyName or al_keycode_to_name gives it, ignoring case; 0 if none.
int keycodeNamed(const std::string& name);
std::string chordText(KeyChord key);  // "F11", "ALT+RETURN"
std::string keysText(const std::vector<KeyChord>& keys);
std::string keysText(Action action);

// The walking keys in a few characters: "Arrows/WASD", or the four keys' names.
std::string walkKeysText();
// One entry of a line of keys: an action (any walk action stands for all four) and what it does
// in a word or two.
struct KeyLineEntry {
    Action action;
    const char* what;
};
// "KEY what" entries spaced out (title), or "KEY: what" when colon (pause screen). An action
// with no key is left out.
std::string keysLine(const std::vector<KeyLineEntry>& entries, bool colon);

// The [keys] lines of the settings file: action name -> the text after "=".
using BindingLines = std::map<std::string, std::string>;
struct BindingsRead {
    Bindings bindings;
    std::vector<std::string> problems;  // one line each, for the log
};
// A line replaces its action's defaults; a missing line keeps them. An unknown action name,
// an unknown key name, a garbled value, or a key another action holds leaves the action
// concerned with its defaults, with one problem line.
BindingsRead readBindings(const BindingLines& lines);
// The lines to keep in the file: one for each action whose keys are not its defaults.
BindingLines bindingLines(const Bindings& bindings);
