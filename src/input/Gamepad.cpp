#include "input/Gamepad.h"

#include <utility>

namespace {

// The game keys a pad can hold, one bit each in PadReader::heldKeys.
const int kPadKeys[] = {ALLEGRO_KEY_LEFT,  ALLEGRO_KEY_RIGHT,  ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN,
                        ALLEGRO_KEY_SPACE, ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_P};
constexpr int kPadKeyCount = sizeof kPadKeys / sizeof kPadKeys[0];

unsigned bitOf(int keycode)
{
    for (int i = 0; i < kPadKeyCount; ++i)
        if (kPadKeys[i] == keycode) return 1u << i;
    return 0;
}

}  // namespace

std::vector<KeyChange> PadReader::axis(int stick, int axis, float pos)
{
    const bool dpad = stick > 0 && stick < PAD_MAX_STICKS && layout_.dpads[stick];
    const bool counted = stick == 0 || dpad;
    if (!counted || axis < 0 || axis > 1) return {};
    const unsigned before = heldKeys();
    int& held = direction_[stick][axis];
    const int side = pos > 0 ? 1 : -1;
    const float reach = pos > 0 ? pos : -pos;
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
    if (button < 0 || button >= PAD_MAX_BUTTONS) return {};
    const unsigned before = heldKeys();
    buttons_[button] = down;
    return changesFrom(before);
}

std::vector<KeyChange> PadReader::releaseAll()
{
    const unsigned before = heldKeys();
    *this = PadReader(layout_);
    return changesFrom(before);
}

bool PadReader::holds(int keycode) const { return (heldKeys() & bitOf(keycode)) != 0; }

unsigned PadReader::heldKeys() const
{
    unsigned keys = 0;
    for (int stick = 0; stick < PAD_MAX_STICKS; ++stick) {
        if (direction_[stick][0] < 0) keys |= bitOf(ALLEGRO_KEY_LEFT);
        if (direction_[stick][0] > 0) keys |= bitOf(ALLEGRO_KEY_RIGHT);
        if (direction_[stick][1] < 0) keys |= bitOf(ALLEGRO_KEY_UP);
        if (direction_[stick][1] > 0) keys |= bitOf(ALLEGRO_KEY_DOWN);
    }
    if (buttons_[PAD_BUTTON_A]) keys |= bitOf(ALLEGRO_KEY_SPACE);
    if (buttons_[PAD_BUTTON_BACK]) keys |= bitOf(ALLEGRO_KEY_ESCAPE);
    if (buttons_[PAD_BUTTON_START]) keys |= bitOf(ALLEGRO_KEY_P);
    return keys;
}

std::vector<KeyChange> PadReader::changesFrom(unsigned before) const
{
    const unsigned after = heldKeys();
    std::vector<KeyChange> changes;
    if (before == after) return changes;
    for (int i = 0; i < kPadKeyCount; ++i)
        if ((before & ~after) & (1u << i)) changes.push_back({kPadKeys[i], false});
    for (int i = 0; i < kPadKeyCount; ++i)
        if ((after & ~before) & (1u << i)) changes.push_back({kPadKeys[i], true});
    return changes;
}

bool PlayerInput::key(int keycode, bool down)
{
    if (keycode <= 0 || keycode >= ALLEGRO_KEY_MAX) return true;
    keyboard_[keycode] = down;
    return down || !heldByAny(keycode, keyboardSource());
}

void PlayerInput::describePad(const void* pad, PadLayout layout)
{
    auto found = pads_.find(pad);
    if (found == pads_.end()) pads_.emplace(pad, PadReader(layout));
}

std::vector<KeyChange> PlayerInput::padAxis(const void* pad, int stick, int axis, float pos)
{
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
    if (found == pads_.end()) found = pads_.emplace(pad, PadReader()).first;
    return found->second;
}
