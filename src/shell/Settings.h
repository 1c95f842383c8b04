#pragma once

#include <map>
#include <string>

#include "audio/SoundMusic.h"

// What the game remembers between runs: fullscreen or not, the window's size and whether
// sound is on. Kept in Allegro's configuration-file format:
//
//   [display]
//   fullscreen = false
//   window_width = 1280
//   window_height = 720
//   [sound]
//   enabled = true
//   music_volume = 10
//   effects_volume = 10
//   [keys]
//   walk_left = LEFT, A
//
// The [keys] lines are kept as text here; the table of actions reads and writes them.
struct Settings {
    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool sound = true;
    int musicVolume = kVolumeLevels;
    int effectsVolume = kVolumeLevels;
    std::map<std::string, std::string> keys;  // action name -> its keys, for rebound actions

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};

// What reading the file gave: the settings, and at most one line saying what was wrong with
// the file (empty when nothing was).
struct SettingsRead {
    Settings settings;
    std::string problem;
};

// $XDG_CONFIG_HOME/silent-santa/settings.ini, or ~/.config/silent-santa/settings.ini when
// XDG_CONFIG_HOME is unset or empty (either may be null). Empty when neither is known.
std::string settingsPath(const char* xdgConfigHome, const char* home);

// A missing, unreadable or garbled file gives the defaults; a value out of range is clamped.
SettingsRead readSettings(const std::string& path);

// Writes the whole file beside its place and renames it over the old one, so the file is
// either the old one or the new one, never half of one. Makes the folder when needed. False,
// with the reason in why, when it could not.
bool writeSettings(const std::string& path, const Settings& settings, std::string* why);
