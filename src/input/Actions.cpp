/*
 * Maps keys to player actions and formats key names for screens and the settings file. Two pieces
 * of file-level state are shared: `bindings`, the current keys of each action, and `altHeld`,
 * which tracks whether Alt is down. Each keyboard event should pass through `trackModifiers`
 * before `isActionKey` or `menuKeyOf` reads it, or Alt chords will see a stale Alt state. Settings
 * text goes through `readBindings`, which gives back a `Bindings` for `setBindings` plus the
 * problem lines; `bindingLines` goes the other way. `parseKeys`, `keyName` and `keycodeNamed`
 * convert between key codes and the comma-separated text on both sides.
 */
#include "input/Actions.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "input/KeyNames.h"

namespace {

// Entries must stay in `Action` enum order, because `actionInfo` and `readBindings` index this
// vector by `indexOf(action)`. The `true` on the two Enter keys makes them Alt chords, so
// Fullscreen takes Alt+Enter but not Enter alone.
const std::vector<ActionInfo> ACTION_TABLE = {
    {Action::WalkLeft, "walk_left", "Walk left", {{ALLEGRO_KEY_LEFT}, {ALLEGRO_KEY_A}}},
    {Action::WalkRight, "walk_right", "Walk right", {{ALLEGRO_KEY_RIGHT}, {ALLEGRO_KEY_D}}},
    {Action::WalkUp, "walk_up", "Walk up", {{ALLEGRO_KEY_UP}, {ALLEGRO_KEY_W}}},
    {Action::WalkDown, "walk_down", "Walk down", {{ALLEGRO_KEY_DOWN}, {ALLEGRO_KEY_S}}},
    {Action::Fish, "fish", "Hold out a fish", {{ALLEGRO_KEY_SPACE}}},
    {Action::Pause, "pause", "Pause", {{ALLEGRO_KEY_P}, {ALLEGRO_KEY_PAUSE}}},
    {Action::Back, "back", "Back to the title", {{ALLEGRO_KEY_ESCAPE}}},
    {Action::Fullscreen, "fullscreen", "Fullscreen on and off",
     {{ALLEGRO_KEY_F11}, {ALLEGRO_KEY_ENTER, true}, {ALLEGRO_KEY_PAD_ENTER, true}}},
    {Action::Mute, "mute", "Sound on and off", {{ALLEGRO_KEY_M}}},
    {Action::Options, "options", "Options (paused)", {{ALLEGRO_KEY_O}}},
    {Action::Help, "help", "How to play", {{ALLEGRO_KEY_H}, {ALLEGRO_KEY_F1}}},
};

// What a menu takes whatever the player bound.
struct FixedMenuKey {
    int keycode;
    MenuKey meaning;
};
// `menuKeyOf` checks these before the bound keys, so Space is always Confirm in a menu, even if
// the player gave Space to some other action.
const FixedMenuKey FIXED_MENU_KEYS[] = {
    {ALLEGRO_KEY_UP, MenuKey::Up},          {ALLEGRO_KEY_DOWN, MenuKey::Down},
    {ALLEGRO_KEY_LEFT, MenuKey::Left},      {ALLEGRO_KEY_RIGHT, MenuKey::Right},
    {ALLEGRO_KEY_ENTER, MenuKey::Confirm},  {ALLEGRO_KEY_PAD_ENTER, MenuKey::Confirm},
    {ALLEGRO_KEY_SPACE, MenuKey::Confirm},  {ALLEGRO_KEY_ESCAPE, MenuKey::Back},
};
// And what it takes from the player's own keys.
struct BoundMenuKey {
    Action action;
    MenuKey meaning;
};
// Matched through `isActionKey`, so a rebound walk, fish or back key also works in menus.
const BoundMenuKey BOUND_MENU_KEYS[] = {
    {Action::WalkUp, MenuKey::Up},     {Action::WalkDown, MenuKey::Down},
    {Action::WalkLeft, MenuKey::Left}, {Action::WalkRight, MenuKey::Right},
    {Action::Fish, MenuKey::Confirm},  {Action::Back, MenuKey::Back},
};

const char* const ALT_PREFIX = "ALT+";
const char* const ARROWS_WORD = "Arrows";

// Must stay below `ACTION_TABLE`. Within one file, globals are initialised in order of definition,
// so `defaultBindings` needs the table already filled.
Bindings bindings = defaultBindings();
// Only `trackModifiers` and `forgetModifiers` write this.
bool altHeld = false;

// Relies on the `Action` values running 0 to `Count - 1` with no gaps.
int indexOf(Action action) { return static_cast<int>(action); }

bool isAltKey(int keycode) { return keycode == ALLEGRO_KEY_ALT || keycode == ALLEGRO_KEY_ALTGR; }

bool isKeyEvent(const ALLEGRO_EVENT& event)
{
    return event.type == ALLEGRO_EVENT_KEY_DOWN || event.type == ALLEGRO_EVENT_KEY_UP;
}

// Some action has this key with Alt: then the key alone is not that chord.
bool altChordBound(int keycode)
{
    // With the defaults, Enter is true here because of Fullscreen's Alt+Enter; A is false.
    for (const auto& keys : bindings)
        for (const KeyChord& key : keys)
            if (key.alt && key.keycode == keycode) return true;
    return false;
}

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    // Only spaces and tabs count as blank. Text that is all blank gives an empty string, which
    // callers treat as "no item".
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

enum class Parse { Good, UnknownKey, Garbled };

// One value of the file: "LEFT, A" or "F11, ALT+RETURN". On UnknownKey, *bad is the name.
Parse parseKeys(const std::string& text, std::vector<KeyChord>* keys, std::string* bad)
{
    // Any partial result left in `keys` after a failure is thrown away by `readBindings`. An empty
    // item, as in "", "A,,B" or "A,", is Garbled.
    keys->clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item =
            trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (item.empty()) return Parse::Garbled;
        KeyChord key;
        std::string name = item;
        // "PAD +" is a key of its own: only a leading "ALT+" with something after it is Alt.
        if (startsWithNoCase(item, ALT_PREFIX) && item.size() > std::char_traits<char>::length(ALT_PREFIX)) {
            const std::string rest = trimmed(item.substr(std::char_traits<char>::length(ALT_PREFIX)));
            // Only if the whole item, such as "ALT+RETURN", is not itself a key name is it split
            // into Alt plus "RETURN". So a key whose own name starts with "ALT+" still reads as
            // that key.
            if (keycodeNamed(item) == 0 && !rest.empty()) {
                key.alt = true;
                name = rest;
            }
        }
        key.keycode = keycodeNamed(name);
        if (key.keycode == 0) {
            *bad = name;
            return Parse::UnknownKey;
        }
        // Duplicates are dropped, so "A, a" gives a single chord.
        if (std::find(keys->begin(), keys->end(), key) == keys->end()) keys->push_back(key);
        if (comma == std::string::npos) return Parse::Good;
        start = comma + 1;
    }
}

// The first pair of different actions sharing a key, as indexes (a < b); false if none.
bool sharedKey(const Bindings& b, int* first, int* second, KeyChord* key)
{
    // Compares every pair of actions with i < j and returns the first match in index order.
    // `readBindings` calls it again after each repair, so the scan starts over each time.
    for (int i = 0; i < ACTION_COUNT; ++i)
        for (int j = i + 1; j < ACTION_COUNT; ++j)
            for (const KeyChord& k : b[i])
                if (std::find(b[j].begin(), b[j].end(), k) != b[j].end()) {
                    *first = i;
                    *second = j;
                    *key = k;
                    return true;
                }
    return false;
}

}  // namespace

const std::vector<ActionInfo>& actionTable() { return ACTION_TABLE; }

const ActionInfo& actionInfo(Action action) { return ACTION_TABLE[indexOf(action)]; }

std::optional<Action> actionNamed(const std::string& name)
{
    for (const ActionInfo& info : ACTION_TABLE)
        if (name == info.name) return info.action;
    return std::nullopt;
}

Bindings defaultBindings()
{
    Bindings b;
    for (const ActionInfo& info : ACTION_TABLE) b[indexOf(info.action)] = info.defaults;
    return b;
}

const Bindings& currentBindings() { return bindings; }

void setBindings(const Bindings& b) { bindings = b; }

const std::vector<KeyChord>& keysOf(Action action) { return bindings[indexOf(action)]; }

int firstKeyOf(Action action)
{
    const std::vector<KeyChord>& keys = keysOf(action);
    return keys.empty() ? 0 : keys.front().keycode;
}

// An exact match: a plain Enter does not match Fullscreen's Alt+Enter, so `bindKey` can give plain
// Enter to another action.
std::optional<Action> holderOf(KeyChord key)
{
    for (const ActionInfo& info : ACTION_TABLE) {
        const std::vector<KeyChord>& keys = keysOf(info.action);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return info.action;
    }
    return std::nullopt;
}

std::optional<Action> bindKey(Action action, int keycode)
{
    const std::optional<Action> holder = holderOf({keycode});
    // Rebinding an action to a key it already holds is allowed, and cuts its keys down to that one
    // key.
    if (holder && *holder != action) return holder;
    bindings[indexOf(action)] = {{keycode}};
    return std::nullopt;
}

void resetBindings() { bindings = defaultBindings(); }

void trackModifiers(const ALLEGRO_EVENT& event)
{
    // When the window loses focus, the Alt key-up may never arrive, so Alt is cleared.
    if (event.type == ALLEGRO_EVENT_DISPLAY_SWITCH_OUT) altHeld = false;
    if (isKeyEvent(event) && isAltKey(event.keyboard.keycode))
        altHeld = event.type == ALLEGRO_EVENT_KEY_DOWN;
}

void forgetModifiers() { altHeld = false; }

bool isActionKey(Action action, const ALLEGRO_EVENT& event)
{
    if (!isKeyEvent(event)) return false;
    const int keycode = event.keyboard.keycode;
    for (const KeyChord& key : keysOf(action)) {
        if (key.keycode != keycode) continue;
        // An Alt chord needs Alt held. A plain key matches with Alt up, and with Alt held as long
        // as no action binds that key with Alt. For example, A still walks with Alt down, but
        // Enter with Alt down belongs to Fullscreen alone.
        if (key.alt ? altHeld : (!altHeld || !altChordBound(keycode))) return true;
    }
    return false;
}

MenuKey menuKeyOf(const ALLEGRO_EVENT& event)
{
    if (event.type != ALLEGRO_EVENT_KEY_DOWN) return MenuKey::None;
    for (const FixedMenuKey& fixed : FIXED_MENU_KEYS)
        if (fixed.keycode == event.keyboard.keycode) return fixed.meaning;
    for (const BoundMenuKey& bound : BOUND_MENU_KEYS)
        if (isActionKey(bound.action, event)) return bound.meaning;
    return MenuKey::None;
}

std::string keyName(int keycode)
{
    // If there is no stable name, the window system's name is used, in capitals, but only when the
    // keyboard driver is installed. Otherwise the text is "KEY" followed by the number.
    if (const char* name = stableKeyName(keycode)) return name;
    if (keycode > 0 && keycode < ALLEGRO_KEY_MAX && al_is_keyboard_installed()) {
        const char* name = al_keycode_to_name(keycode);
        if (name && *name) return upper(name);
    }
    return "KEY" + std::to_string(keycode);
}

int keycodeNamed(const std::string& name)
{
    const std::string wanted = trimmed(name);
    if (wanted.empty()) return 0;
    // This first pass compares against `keyName`, so a "KEY" plus number fallback reads back to
    // its own code. When two codes share a name, the lowest code wins.
    for (int keycode = 1; keycode < ALLEGRO_KEY_MAX; ++keycode)
        if (strcasecmp(keyName(keycode).c_str(), wanted.c_str()) == 0) return keycode;
    // The window system's names too ("Return"), as al_keycode_to_name gives them.
    if (!al_is_keyboard_installed()) return 0;
    for (int keycode = 1; keycode < ALLEGRO_KEY_MAX; ++keycode) {
        const char* other = al_keycode_to_name(keycode);
        if (other && strcasecmp(other, wanted.c_str()) == 0) return keycode;
    }
    return 0;
}

std::string chordText(KeyChord key) { return (key.alt ? ALT_PREFIX : "") + keyName(key.keycode); }

std::string keysText(const std::vector<KeyChord>& keys)
{
    std::string text;
    for (const KeyChord& key : keys) text += (text.empty() ? "" : ", ") + chordText(key);
    return text;
}

std::string keysText(Action action) { return keysText(keysOf(action)); }

std::string walkKeysText()
{
    // Lists the four walk directions in the order up, left, down, right.
    const std::vector<KeyChord>* walk[] = {&keysOf(Action::WalkUp), &keysOf(Action::WalkLeft),
                                           &keysOf(Action::WalkDown), &keysOf(Action::WalkRight)};
    // Builds only as many sets as the shortest of the four lists has keys. With the defaults, set
    // 0 is the four arrows, giving "Arrows", and set 1 is W, A, S, D, all single letters joined
    // with no spaces, giving "Arrows/WASD".
    size_t sets = walk[0]->size();
    for (const auto* keys : walk) sets = std::min(sets, keys->size());
    std::string text;
    for (size_t i = 0; i < sets; ++i) {
        const int up = (*walk[0])[i].keycode, left = (*walk[1])[i].keycode,
                  down = (*walk[2])[i].keycode, right = (*walk[3])[i].keycode;
        std::string set;
        if (up == ALLEGRO_KEY_UP && left == ALLEGRO_KEY_LEFT && down == ALLEGRO_KEY_DOWN &&
            right == ALLEGRO_KEY_RIGHT) {
            set = ARROWS_WORD;
        } else {
            // Single letters read as a word, the way people say W A S D.
            bool letters = true;
            // An Alt chord is never one character long, so any Alt chord makes the names spaced
            // apart.
            for (const auto* keys : walk) letters = letters && chordText((*keys)[i]).size() == 1;
            for (const auto* keys : walk)
                set += (set.empty() || letters ? "" : " ") + chordText((*keys)[i]);
        }
        text += (text.empty() ? "" : "/") + set;
    }
    return text;
}

std::string keysLine(const std::vector<KeyLineEntry>& entries, bool colon)
{
    // The pause screen uses four spaces between entries and the title uses three.
    const char* const gap = colon ? "    " : "   ";
    std::string line;
    for (const KeyLineEntry& entry : entries) {
        const bool walk = entry.action == Action::WalkLeft || entry.action == Action::WalkRight ||
                          entry.action == Action::WalkUp || entry.action == Action::WalkDown;
        if (keysOf(entry.action).empty()) continue;
        // A walk entry shows all four directions; any other entry shows only its first key, for
        // example "Arrows/WASD: walk" when `colon` is set.
        const std::string keys = walk ? walkKeysText() : chordText(keysOf(entry.action).front());
        // `walkKeysText` is empty when any walk action has no keys.
        if (keys.empty()) continue;
        line += (line.empty() ? "" : gap) + keys + (colon ? ": " : " ") + entry.what;
    }
    return line;
}

BindingsRead readBindings(const BindingLines& lines)
{
    BindingsRead read;
    read.bindings = defaultBindings();
    // Marks the actions the file set successfully. The conflict pass below uses it to choose which
    // action goes back to its defaults.
    bool given[ACTION_COUNT] = {};
    for (const auto& [name, text] : lines) {
        const std::optional<Action> action = actionNamed(name);
        const std::string line = "Keys: " + name + " = \"" + text + "\"";
        if (!action) {
            read.problems.push_back(line + ": no such action, left out");
            continue;
        }
        const int i = indexOf(*action);
        const std::string keep = ", the defaults (" + keysText(ACTION_TABLE[i].defaults) + ") are kept";
        std::vector<KeyChord> keys;
        std::string bad;
        switch (parseKeys(text, &keys, &bad)) {
        case Parse::Good:
            read.bindings[i] = keys;
            given[i] = true;
            break;
        case Parse::UnknownKey: read.problems.push_back(line + ": no key is named \"" + bad + "\"" + keep); break;
        case Parse::Garbled: read.problems.push_back(line + ": garbled" + keep); break;
        }
    }
    // A key can do one thing. Of two actions sharing it, the one given in the file goes back to
    // its defaults (the later, when both were); defaults never share, so this ends.
    int first = 0, second = 0;
    KeyChord key;
    // For example, "fish = A" clashes with WalkLeft's default A. Fish is the one given, so Fish
    // goes back to its defaults. Each pass clears one `given` flag, and since the defaults never
    // share a key, the loop ends.
    while (sharedKey(read.bindings, &first, &second, &key)) {
        const int loser = given[second] ? second : first;
        const int holder = loser == second ? first : second;
        // This message is built before the line below overwrites `read.bindings[loser]`, so it
        // quotes the keys that caused the clash.
        read.problems.push_back("Keys: " + std::string(ACTION_TABLE[loser].name) + " = \"" +
                                keysText(read.bindings[loser]) + "\": " + chordText(key) +
                                " is " + ACTION_TABLE[holder].name + "'s, the defaults (" +
                                keysText(ACTION_TABLE[loser].defaults) + ") are kept");
        read.bindings[loser] = ACTION_TABLE[loser].defaults;
        given[loser] = false;
    }
    return read;
}

BindingLines bindingLines(const Bindings& b)
{
    BindingLines lines;
    // Actions left at their defaults are not written. The map is keyed by name, so the lines come
    // out in name order, not table order.
    for (const ActionInfo& info : ACTION_TABLE)
        if (b[indexOf(info.action)] != info.defaults)
            lines[info.name] = keysText(b[indexOf(info.action)]);
    return lines;
}

std::string menuKeysText()
{
    std::vector<KeyChord> keys;
    // Lists only the fixed menu keys, so Enter and keypad Enter both appear, and the bound walk,
    // fish and back keys do not.
    for (const FixedMenuKey& key : FIXED_MENU_KEYS) keys.push_back({key.keycode, false});
    return keysText(keys);
}
