#pragma once

#include <allegro5/allegro.h>

namespace testsupport {

// A pad that is not there: its handle is only ever compared, never handed to Allegro.
ALLEGRO_JOYSTICK* fakePad();

// The fake pad's events, as Allegro's joystick driver would queue them.
ALLEGRO_EVENT padAxisEvent(int stick, int axis, float pos);
ALLEGRO_EVENT padButtonEvent(int button, bool isDown);

}  // namespace testsupport
