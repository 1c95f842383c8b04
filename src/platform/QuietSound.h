#pragma once

// Without a sound device, ALSA and OpenAL Soft each print their own view of the failure on
// standard error (about ten lines), while the game says it once, in its log and on standard
// error. Called before the sound starts, this silences both libraries' messages, unless the
// player asked OpenAL Soft for them (ALSOFT_LOGLEVEL set): then both speak as they would.
void quietSoundLibraries();
