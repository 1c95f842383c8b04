#pragma once

#include <map>
#include <string>
#include <vector>

#include "audio/SoundMusic.h"

// What the game remembers between runs, in Allegro's configuration-file format:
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
// A new setting is a member here and one line of the table in Settings.cpp.
struct Settings {
    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool sound = true;
    int musicVolume = VOLUME_LEVELS;
    int effectsVolume = VOLUME_LEVELS;
    // The [keys] section as written, key by key: its values are checked by the keys' own code.
    std::map<std::string, std::string> keys;

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};

constexpr const char* SETTINGS_DISPLAY = "display";
constexpr const char* SETTINGS_SOUND = "sound";
constexpr const char* SETTINGS_KEYS = "keys";
constexpr int MIN_VOLUME = 0;
constexpr int MAX_VOLUME = VOLUME_LEVELS;

// How a value is written in the file.
std::string settingText(bool value);
std::string settingText(int value);

// One entry of the file to set: [section] key = value.
struct SettingChange {
    std::string section;
    std::string key;
    std::string value;
};

// Every entry of the game's own, as settings holds them.
std::vector<SettingChange> allSettings(const Settings& settings);

// Takes one entry into settings as reading the file would (a value out of range clamped, one
// that cannot be read or an unknown entry ignored). False when it was not taken.
bool applySetting(Settings& settings, const SettingChange& change);

// Where the file lives, and a line for the log when the place is not the usual one (empty
// otherwise).
struct SettingsPlace {
    std::string path;  // empty when no folder for it is known
    std::string note;
};

// $XDG_CONFIG_HOME/silent-santa/settings.ini, or ~/.config/silent-santa/settings.ini when
// XDG_CONFIG_HOME is unset, empty or not an absolute path (either may be null).
SettingsPlace settingsPlace(const char* xdgConfigHome, const char* home);

// What reading the file gave: the settings, and the lines for the log saying what was wrong
// with the file (none when nothing was).
struct SettingsRead {
    Settings settings;
    std::vector<std::string> problems;
    bool garbled = false;  // the defaults were used for a fault of the file itself
};

// A missing, unreadable or garbled file gives the defaults; a value out of range is clamped;
// an unknown section or key is reported and left alone.
SettingsRead readSettings(const std::string& path);

// Sets the entries over the file as it is on disk now, leaving every other line as it is. The
// file is written whole under a name of its own beside the file, flushed to disk, then renamed
// over it, so a reader finds the old file or the new one, never half of one. A symbolic link is
// written through (its target changes, the link stays). Writers in other processes wait for
// each other. Makes the folder when needed. False, with the reason in why, when it could not.
bool writeSettingChanges(const std::string& path, const std::vector<SettingChange>& changes,
                         std::string* why);

// Writes every entry of the game's own (the rest of the file stays).
bool writeSettings(const std::string& path, const Settings& settings, std::string* why);
