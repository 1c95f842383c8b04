/*
 * Builds joystick events for a pad that does not exist: the address of a private int stands for
 * its handle, so every event names one and the same pad, which compares unequal to null.
 */
#include "support/PadEvents.h"

namespace testsupport {

namespace {
int fakePadStorage;
}

ALLEGRO_JOYSTICK* fakePad() { return reinterpret_cast<ALLEGRO_JOYSTICK*>(&fakePadStorage); }

ALLEGRO_EVENT padAxisEvent(int stick, int axis, float pos)
{
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_JOYSTICK_AXIS;
    event.joystick.id = fakePad();
    event.joystick.stick = stick;
    event.joystick.axis = axis;
    event.joystick.pos = pos;
    return event;
}

ALLEGRO_EVENT padButtonEvent(int button, bool isDown)
{
    ALLEGRO_EVENT event{};
    event.type = isDown ? ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN : ALLEGRO_EVENT_JOYSTICK_BUTTON_UP;
    event.joystick.id = fakePad();
    event.joystick.button = button;
    return event;
}

}  // namespace testsupport
