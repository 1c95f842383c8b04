#pragma once

#include <bitset>
#include <map>
#include <string>
#include <vector>

#include <allegro5/keycodes.h>

// A gamepad stands in for the keyboard: its sticks and buttons stand for actions, and a control
// pressed becomes a press of the first key bound to its action (Actions.h), so the pad follows
// the player's rebinding. Those presses are merged with the keyboard's own, so every rule that
// holds for keys holds for the pad. No device here: the shell feeds in the numbers of its
// joystick events (see Controls.h), so the mapping can be tested without a pad. Keys are
// Allegro's key codes.
//
// The numbers are those of Allegro 5.2's Linux joystick driver, which has no gamepad mapping:
// it numbers a device's sticks and buttons in the order of the kernel's input codes.
//   stick 0, axes 0 and 1   the left stick (on pads whose D-pad is their only stick, the D-pad)
//   a digital stick         the D-pad, a hat the driver reports as a stick of -1, 0 and 1
//   button 0                the south face button: A, or the cross on PlayStation pads (fish)
//   buttons 6 and 7         Back (back to the title) and Start (pause) on an Xbox-style pad
//                           (A B X Y LB RB Back Start)
// Other sticks (the right stick, the triggers) and buttons do nothing.

// One key of the game pressed (down) or let go.
struct KeyChange {
    int keycode;
    bool down;
    bool operator==(const KeyChange& o) const { return keycode == o.keycode && down == o.down; }
};

constexpr int PAD_MAX_STICKS = 16;
constexpr int PAD_MAX_BUTTONS = 32;
// The buttons that count, numbered as above.
constexpr int PAD_BUTTON_A = 0;
constexpr int PAD_BUTTON_BACK = 6;
constexpr int PAD_BUTTON_START = 7;

// Which of a pad's sticks are D-pads (digital sticks).
struct PadLayout {
    std::bitset<PAD_MAX_STICKS> dpads;
};

// One pad: its axis and button values in, the game keys it presses and lets go out.
class PadReader {
public:
    // An axis presses its direction from this far out and lets go only below RELEASE, so a
    // stick resting near the edge does not flicker; inside RELEASE is the dead zone.
    static constexpr float PRESS = 0.5f;
    static constexpr float RELEASE = 0.3f;

    explicit PadReader(PadLayout layout = {}) : layout_(layout) {}

    // Each returns what changed for this pad, releases before presses.
    std::vector<KeyChange> axis(int stick, int axis, float pos);
    std::vector<KeyChange> button(int button, bool down);
    // Lets go of everything the pad holds (it was unplugged).
    std::vector<KeyChange> releaseAll();

    bool holds(int keycode) const;

    // The pad's controls, each standing for an action.
    static constexpr int CONTROL_COUNT = 7;

private:
    // The controls held, one bit per control.
    unsigned heldControls() const;
    // Presses send the action's first key now, and that key is what the release lets go of,
    // even if the action was rebound in between.
    std::vector<KeyChange> changesFrom(unsigned before);

    PadLayout layout_;
    // Direction held on axes 0 and 1 of each stick: -1, 0 or 1.
    int direction_[PAD_MAX_STICKS][2] = {};
    std::bitset<PAD_MAX_BUTTONS> buttons_;
    // The key each held control pressed.
    int sentAs_[CONTROL_COUNT] = {};
};

// The keyboard and any number of pads, merged. A press from any of them is passed on; a release
// only when nothing else still holds that key, so a pad and the keyboard used together never
// let go of each other's directions. With the keyboard alone every event passes unchanged.
// Pads are told apart by an opaque handle.
class PlayerInput {
public:
    // A keyboard event; returns whether the game should see it.
    bool key(int keycode, bool down);

    // The pad's layout, when it is plugged in (before its first event, or the default applies).
    void describePad(const void* pad, PadLayout layout);
    std::vector<KeyChange> padAxis(const void* pad, int stick, int axis, float pos);
    std::vector<KeyChange> padButton(const void* pad, int button, bool down);
    // After pads were plugged in or out: those not present any more let go of their keys.
    std::vector<KeyChange> keepPads(const std::vector<const void*>& present);

    // Forgets what everything holds, passing nothing on (the window lost focus, so releases
    // may never come; the game lets go of its keys itself).
    void forgetAll();

    int padCount() const { return static_cast<int>(pads_.size()); }

private:
    // Whether the keyboard or a pad other than `except` holds the key.
    bool heldByAny(int keycode, const void* except) const;
    const void* keyboardSource() const { return &keyboard_; }
    std::vector<KeyChange> merged(const void* pad, std::vector<KeyChange> changes) const;
    PadReader& reader(const void* pad);

    std::bitset<ALLEGRO_KEY_MAX> keyboard_;
    std::map<const void*, PadReader> pads_;
};

// What a pad's controls do, for people: "left stick or D-pad: walk; A: Hold out a fish; ...".
std::string padControlsText();
