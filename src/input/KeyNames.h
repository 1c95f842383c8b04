#pragma once

// Allegro's own name for a key code, in capitals ("LEFT", "A", "PAD ENTER", "COMMA"); null for
// a code with no key. The same on every machine, so a settings file or a help text written
// with them reads the same on any keyboard layout.
const char* stableKeyName(int keycode);
