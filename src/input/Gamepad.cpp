/*
 * Turns raw pad axis and button values into presses and releases of game keys, and merges them
 * with the keyboard. Each PadReader keeps its pad's held directions and buttons and folds them
 * into seven control bits. It compares the bits before and after a change to produce key changes.
 * PlayerInput owns one PadReader per pad handle plus a keyboard bitset, and drops any release
 * while another source still holds that key. padControlsText builds its help line from the same
 * control-to-action table.
 */
#include "input/Gamepad.h"

#include <utility>

#include "input/Actions.h"

namespace {

// What each control stands for, in the order of the bits of PadReader::heldControls.
const Action CONTROL_ACTIONS[PadReader::CONTROL_COUNT] = {
    Action::WalkLeft, Action::WalkRight, Action::WalkUp, Action::WalkDown,
    Action::Fish,     Action::Back,      Action::Pause};
// The bit positions of the controls; they must stay in the order of CONTROL_ACTIONS, which is
// indexed by them.
enum Control { LEFT, RIGHT, UP, DOWN, BUTTON_A, BUTTON_BACK, BUTTON_START };
// The buttons' names for people (the directions are the stick's or the D-pad's).
const char* const BUTTON_NAMES[] = {"A", "Back", "Start"};

constexpr unsigned bitOf(Control control) { return 1u << control; }

}  // namespace

std::vector<KeyChange> PadReader::axis(int stick, int axis, float pos)
{
    // Stick 0 always counts; another stick counts only when its layout marks it as a D-pad, so any
    // other stick does nothing.
    const bool dpad = stick > 0 && stick < PAD_MAX_STICKS && layout_.dpads[stick];
    const bool counted = stick == 0 || dpad;
    if (!counted || axis < 0 || axis > 1) return {};
    const unsigned before = heldControls();
    int& held = direction_[stick][axis];
    const int side = pos > 0 ? 1 : -1;
    const float reach = pos > 0 ? pos : -pos;
    // With PRESS 0.5 and RELEASE 0.3, a pos of 0.6 presses right, 0.4 keeps it held and 0.2 lets
    // go. A pos of -0.6 while right is held takes the press branch and flips straight to left,
    // which changesFrom reports as a release and then a press.
    if (held != 0 && side == held && reach >= RELEASE) {
        // still held: the edge of the dead zone does not let go
    } else if (reach >= PRESS) {
        held = side;
    } else {
        held = 0;
    }
    return changesFrom(before);
}

std::vector<KeyChange> PadReader::button(int button, bool down)
{
    // Button numbers outside the bitset are ignored.
    if (button < 0 || button >= PAD_MAX_BUTTONS) return {};
    const unsigned before = heldControls();
    buttons_[button] = down;
    return changesFrom(before);
}

std::vector<KeyChange> PadReader::releaseAll()
{
    const unsigned before = heldControls();
    for (auto& stick : direction_) stick[0] = stick[1] = 0;
    buttons_.reset();
    return changesFrom(before);
}

bool PadReader::holds(int keycode) const
{
    const unsigned held = heldControls();
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if ((held & (1u << i)) && sentAs_[i] == keycode && keycode != 0) return true;
    return false;
}

unsigned PadReader::heldControls() const
{
    unsigned held = 0;
    // The directions of all sticks are ORed, so the left stick and the D-pad both pushed left make
    // one LEFT bit. Letting go of one while the other still holds sends no release.
    for (int stick = 0; stick < PAD_MAX_STICKS; ++stick) {
        if (direction_[stick][0] < 0) held |= bitOf(LEFT);
        if (direction_[stick][0] > 0) held |= bitOf(RIGHT);
        if (direction_[stick][1] < 0) held |= bitOf(UP);
        if (direction_[stick][1] > 0) held |= bitOf(DOWN);
    }
    if (buttons_[PAD_BUTTON_A]) held |= bitOf(BUTTON_A);
    if (buttons_[PAD_BUTTON_BACK]) held |= bitOf(BUTTON_BACK);
    if (buttons_[PAD_BUTTON_START]) held |= bitOf(BUTTON_START);
    return held;
}

std::vector<KeyChange> PadReader::changesFrom(unsigned before)
{
    const unsigned after = heldControls();
    std::vector<KeyChange> changes;
    if (before == after) return changes;
    // Releases are listed before presses, so the game takes a flipped direction's old key up
    // before the new one goes down.
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if ((before & ~after) & (1u << i)) {
            if (sentAs_[i] != 0) changes.push_back({sentAs_[i], false});
            sentAs_[i] = 0;
        }
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if ((after & ~before) & (1u << i)) {
            // If the action has no key, 0 is stored and nothing is sent, so the later release
            // sends nothing either.
            sentAs_[i] = firstKeyOf(CONTROL_ACTIONS[i]);
            if (sentAs_[i] != 0) changes.push_back({sentAs_[i], true});
        }
    return changes;
}

bool PlayerInput::key(int keycode, bool down)
{
    // Codes outside the bitset are passed on without being tracked.
    if (keycode <= 0 || keycode >= ALLEGRO_KEY_MAX) return true;
    keyboard_[keycode] = down;
    // A press always passes. A release passes only when no pad still holds the key; the keyboard
    // itself is left out of that check.
    return down || !heldByAny(keycode, keyboardSource());
}

void PlayerInput::describePad(const void* pad, PadLayout layout)
{
    auto found = pads_.find(pad);
    // A pad already known keeps its reader and layout, so its held state survives being described
    // again.
    if (found == pads_.end()) pads_.emplace(pad, PadReader(layout));
}

std::vector<KeyChange> PlayerInput::padAxis(const void* pad, int stick, int axis, float pos)
{
    // The pad's own reader is already updated here, so only the keyboard and the other pads can
    // hold back its releases.
    return merged(pad, reader(pad).axis(stick, axis, pos));
}

std::vector<KeyChange> PlayerInput::padButton(const void* pad, int button, bool down)
{
    return merged(pad, reader(pad).button(button, down));
}

std::vector<KeyChange> PlayerInput::keepPads(const std::vector<const void*>& present)
{
    std::vector<KeyChange> changes;
    for (auto it = pads_.begin(); it != pads_.end();) {
        bool kept = false;
        for (const void* p : present) kept = kept || p == it->first;
        if (kept) {
            ++it;
            continue;
        }
        // The reader is emptied and erased first, so heldByAny with no exception checks only what
        // remains: a key the keyboard or another pad also holds is not released.
        const std::vector<KeyChange> gone = it->second.releaseAll();
        it = pads_.erase(it);
        for (const KeyChange& c : gone)
            if (!heldByAny(c.keycode, nullptr)) changes.push_back(c);
    }
    return changes;
}

void PlayerInput::forgetAll()
{
    keyboard_.reset();
    // The readers' lists of releases are thrown away, so the game receives nothing from here.
    for (auto& pad : pads_) pad.second.releaseAll();
}

bool PlayerInput::heldByAny(int keycode, const void* except) const
{
    if (except != keyboardSource() && keyboard_[keycode]) return true;
    for (const auto& pad : pads_)
        if (pad.first != except && pad.second.holds(keycode)) return true;
    return false;
}

std::vector<KeyChange> PlayerInput::merged(const void* pad, std::vector<KeyChange> changes) const
{
    std::vector<KeyChange> kept;
    for (const KeyChange& c : changes)
        if (c.down || !heldByAny(c.keycode, pad)) kept.push_back(c);
    return kept;
}

PadReader& PlayerInput::reader(const void* pad)
{
    auto found = pads_.find(pad);
    // A pad that sends events without having been described gets the default layout, in which only
    // stick 0 counts.
    if (found == pads_.end()) found = pads_.emplace(pad, PadReader()).first;
    return found->second;
}

std::string padControlsText()
{
    std::string text = "left stick or D-pad: walk";
    // Walks BUTTON_A to BUTTON_START; BUTTON_NAMES is indexed from BUTTON_A, so A, Back and Start
    // line up with the Fish, Back and Pause actions.
    for (int control = BUTTON_A; control <= BUTTON_START; ++control)
        text += std::string("; ") + BUTTON_NAMES[control - BUTTON_A] + ": " +
                actionInfo(CONTROL_ACTIONS[control]).label;
    return text;
}
