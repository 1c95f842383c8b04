/*
 * Joins the keyboard and Allegro's joystick driver into one stream of key events for the game, and
 * every function here shares the one PlayerInput below. installPads resets that state and
 * registers the joystick source on the queue. The caller then passes each event that
 * isControlEvent accepts through controlKeys. It hands keyboard events to PlayerInput::key and
 * turns pad events into made-up key events whose source is padKeySource, which is how isPadKey
 * picks them out. Configuration events list the pads again, describing new ones and releasing the
 * keys of those that left.
 */
#include "input/Controls.h"

#include <string>

#include "core/Log.h"

namespace {

PlayerInput input;

// The source every key event made from a pad names, so that a pad's press can be told from a
// key's where only a keyboard will do. Never a real source: nothing is sent through it.
ALLEGRO_EVENT_SOURCE padKeySource{};

// Only the type, source, keycode and timestamp are set; the rest of the event stays zeroed.
ALLEGRO_EVENT keyEventOf(const KeyChange& change, double timestamp)
{
    ALLEGRO_EVENT event{};
    event.type = change.down ? ALLEGRO_EVENT_KEY_DOWN : ALLEGRO_EVENT_KEY_UP;
    event.any.source = &padKeySource;
    event.keyboard.keycode = change.keycode;
    event.keyboard.timestamp = timestamp;
    return event;
}

// Sticks numbered PAD_MAX_STICKS or above are left out, since the bitset has no room for them.
PadLayout layoutOf(ALLEGRO_JOYSTICK* pad)
{
    PadLayout layout;
    const int sticks = al_get_joystick_num_sticks(pad);
    for (int stick = 0; stick < sticks && stick < PAD_MAX_STICKS; ++stick)
        if (al_get_joystick_stick_flags(pad, stick) & ALLEGRO_JOYFLAG_DIGITAL)
            layout.dpads.set(stick);
    return layout;
}

// Describes every pad plugged in now; returns their handles.
std::vector<ALLEGRO_JOYSTICK*> describePresentPads()
{
    std::vector<ALLEGRO_JOYSTICK*> present;
    // Without the driver there are no handles to ask, so the list stays empty.
    if (!al_is_joystick_installed()) return present;
    for (int i = 0; i < al_get_num_joysticks(); ++i) {
        ALLEGRO_JOYSTICK* pad = al_get_joystick(i);
        if (!pad) continue;
        // describePad keeps the layout of a pad it already knows, so calling this on each
        // configuration event only adds pads that are new.
        describePad(pad, layoutOf(pad));
        present.push_back(pad);
    }
    return present;
}

}  // namespace

void installPads(ALLEGRO_EVENT_QUEUE* queue)
{
    // Starts from nothing held and no pads known, even when installed a second time.
    input = PlayerInput();
    if (!al_install_joystick()) {
        writeLog("No joystick driver: keyboard only", 0);
        return;
    }
    al_register_event_source(queue, al_get_joystick_event_source());
    for (ALLEGRO_JOYSTICK* pad : describePresentPads()) {
        const char* name = al_get_joystick_name(pad);
        const std::string line = std::string("Gamepad: ") + (name ? name : "");
        writeLog(line.c_str(), 0);
    }
}

void uninstallPads()
{
    if (al_is_joystick_installed()) al_uninstall_joystick();
}

bool isControlEvent(const ALLEGRO_EVENT& event)
{
    switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_JOYSTICK_AXIS:
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
    case ALLEGRO_EVENT_JOYSTICK_CONFIGURATION: return true;
    default: return false;
    }
}

std::vector<ALLEGRO_EVENT> controlKeys(const ALLEGRO_EVENT& event)
{
    std::vector<KeyChange> changes;
    const ALLEGRO_JOYSTICK_EVENT& pad = event.joystick;
    switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
        // A keyboard event passes unchanged unless it releases a key that some pad still holds;
        // then the game sees nothing.
        if (input.key(event.keyboard.keycode, event.type == ALLEGRO_EVENT_KEY_DOWN)) return {event};
        return {};
    case ALLEGRO_EVENT_JOYSTICK_AXIS:
        changes = input.padAxis(pad.id, pad.stick, pad.axis, pad.pos);
        break;
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
        changes = input.padButton(pad.id, pad.button, true);
        break;
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
        changes = input.padButton(pad.id, pad.button, false);
        break;
    case ALLEGRO_EVENT_JOYSTICK_CONFIGURATION: {
        // The driver's pad list is rebuilt first, so unplugged pads drop out of present and
        // keepPads releases what they held.
        if (al_is_joystick_installed()) al_reconfigure_joysticks();
        const std::vector<ALLEGRO_JOYSTICK*> present = describePresentPads();
        changes = input.keepPads({present.begin(), present.end()});
        const std::string line = "Gamepads connected: " + std::to_string(input.padCount());
        writeLog(line.c_str(), 0);
        break;
    }
    default: return {};
    }
    std::vector<ALLEGRO_EVENT> keys;
    // Every made-up event carries the timestamp of the joystick event behind it.
    for (const KeyChange& change : changes) keys.push_back(keyEventOf(change, pad.timestamp));
    return keys;
}

bool isPadKey(const ALLEGRO_EVENT& event)
{
    return (event.type == ALLEGRO_EVENT_KEY_DOWN || event.type == ALLEGRO_EVENT_KEY_UP) &&
           event.any.source == &padKeySource;
}

void releaseControls() { input.forgetAll(); }

void describePad(ALLEGRO_JOYSTICK* pad, const PadLayout& layout) { input.describePad(pad, layout); }
