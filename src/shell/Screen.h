#pragma once

#include <allegro5/allegro.h>

#include <string>

#include "shell/CommandLine.h"
#include "shell/Settings.h"

// The window's own controls, the same on the start screen and in play, and the settings that
// remember them between runs.

// Reads the settings file and sets up the window gSystem is about to open: its size and
// whether it fills the screen (the command line's choice, when given, for this run only).
void prepareScreen(const CommandLine& options);
// What was wrong with the settings file, if anything: one line of the log, written once the
// log has begun with the start-up's own lines.
void reportSettings();
// Once the sound exists: on or off, and the volumes, as remembered.
void applySoundSetting();

// The Options screen's changes, each written at once: fullscreen switched, the volumes as the
// sound object has them (the keys: saveKeyBindings below).
void switchFullscreen();
void saveSoundVolumes();
// While a key to bind is awaited, the window's keys (fullscreen, sound) are not taken here but
// passed on like any other key.
void holdWindowKeys(bool held);

// F11 and Alt+Enter switch fullscreen, M switches all sound off and on, a resized window is
// acknowledged and the picture fitted to it. True when the event was one of these and is done
// with; every other event (timer ticks too, which write settings changed a moment ago) goes
// on to the loop's own handling.
bool handleWindowEvent(const ALLEGRO_EVENT& event);

// The settings as read at start, with this run's changes.
const Settings& currentSettings();

enum class SaveWhen {
    Now,   // a single change, such as a key pressed
    Soon,  // one of a stream (a window dragged to a new size): once it has stood still a moment
};
// Records one entry of the settings file, kept in currentSettings() too. A write sets only the
// entries this game changed, over the file as it is on disk then, so that another game running
// at the same time keeps its own.
void saveSetting(const char* section, const char* key, const std::string& value,
                 SaveWhen when = SaveWhen::Now);

// Records the keys of every action as they are now (after bindKey or resetBindings), each line
// that changed written at once.
void saveKeyBindings();

// Writes settings still waiting to be written (at shut-down).
void saveScreenSettings();
