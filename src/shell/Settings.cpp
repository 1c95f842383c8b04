/*
 * Reads the game's settings file, checks it and turns it into a Settings value. SETTING_ENTRIES
 * ties each [display] and [sound] entry to a Settings member through a member pointer, so
 * comparing, listing, applying one entry and reading all walk the same table; [keys] is kept as
 * raw text. readSettings keeps the last value of a repeated entry at its first position, converts
 * known entries and gathers log lines for garbled, clamped and unknown ones. settingsPlace picks
 * the path from the environment, with a note when it falls back.
 */
#include "shell/Settings.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/FileIo.h"
#include "shell/PictureFit.h"
#include "shell/SettingsText.h"

namespace {

// Every setting of the game's own but the [keys] section: where it is kept, and its member.
struct Entry {
    const char* section;
    const char* key;
    // Each row sets exactly one of flag and number; low and high bound only numbers and are 0 for
    // switches.
    bool Settings::*flag;    // a switch, or
    int Settings::*number;   // a number within low..high
    int low, high;
};

// Each row names the member it fills, so reading, comparing, listing and applying need no other
// change for a new setting.
const Entry SETTING_ENTRIES[] = {
    {SETTINGS_DISPLAY, "fullscreen", &Settings::fullscreen, nullptr, 0, 0},
    {SETTINGS_DISPLAY, "window_width", nullptr, &Settings::windowWidth, MIN_WINDOW_WIDTH,
     MAX_WINDOW_WIDTH},
    {SETTINGS_DISPLAY, "window_height", nullptr, &Settings::windowHeight, MIN_WINDOW_HEIGHT,
     MAX_WINDOW_HEIGHT},
    {SETTINGS_SOUND, "enabled", &Settings::sound, nullptr, 0, 0},
    {SETTINGS_SOUND, "music_volume", nullptr, &Settings::musicVolume, MIN_VOLUME, MAX_VOLUME},
    {SETTINGS_SOUND, "effects_volume", nullptr, &Settings::effectsVolume, MIN_VOLUME, MAX_VOLUME},
};

// Any section not listed here is reported as unknown, with its entries counted.
const char* const KNOWN_SECTIONS[] = {SETTINGS_DISPLAY, SETTINGS_SOUND, SETTINGS_KEYS};

// A file of another program or a damaged one could name thousands of unknown entries: the log
// gets this many lines about them and one more for the rest.
constexpr size_t MOST_UNKNOWN_LINES = 8;
// How much of a name from the file a log line quotes.
constexpr size_t MOST_QUOTED_BYTES = 40;

// Matches without regard to case, so "Yes" or "OFF" are read. Any other text leaves *value
// untouched and returns false, so the earlier value, usually the default, stands.
bool parseBool(const std::string& text, bool* value)
{
    for (const char* yes : {"true", "1", "yes", "on"})
        if (strcasecmp(text.c_str(), yes) == 0) return *value = true, true;
    for (const char* no : {"false", "0", "no", "off"})
        if (strcasecmp(text.c_str(), no) == 0) return *value = false, true;
    return false;
}

enum class Number { Good, Clamped, Garbled };

// strtoll skips leading whitespace, but text with no digits or with any trailing character is
// Garbled and leaves *value unchanged.
Number parseInt(const std::string& text, int low, int high, int* value)
{
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') return Number::Garbled;
    // On overflow strtoll returns LLONG_MIN or LLONG_MAX, so the sign still picks the bound. For
    // example, window_width = 99999 is Clamped to 16384.
    if (errno == ERANGE || n < low || n > high) {
        *value = n < low ? low : high;
        return Number::Clamped;
    }
    *value = static_cast<int>(n);
    return Number::Good;
}

// Returns null for any [keys] name, since that section has no rows here.
const Entry* findEntry(const std::string& section, const std::string& key)
{
    for (const Entry& entry : SETTING_ENTRIES)
        if (section == entry.section && key == entry.key) return &entry;
    return nullptr;
}

bool knownSection(const std::string& section)
{
    for (const char* known : KNOWN_SECTIONS)
        if (section == known) return true;
    return false;
}

// A name from the file as a log line may show it: printable, and not too long.
std::string quoted(const std::string& text)
{
    std::string out;
    // Control bytes and DEL become '?' so a name cannot break the log line; a cut name is marked
    // with "...".
    for (const char c : text.substr(0, MOST_QUOTED_BYTES))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > MOST_QUOTED_BYTES) out += "...";
    return out;
}

}  // namespace

std::string settingText(bool value) { return value ? "true" : "false"; }
std::string settingText(int value) { return std::to_string(value); }

bool Settings::operator==(const Settings& other) const
{
    // Each row compares whichever of its flag or number it has.
    for (const Entry& entry : SETTING_ENTRIES) {
        if (entry.flag && this->*entry.flag != other.*entry.flag) return false;
        if (entry.number && this->*entry.number != other.*entry.number) return false;
    }
    return keys == other.keys;
}

std::vector<SettingChange> allSettings(const Settings& settings)
{
    std::vector<SettingChange> all;
    for (const Entry& entry : SETTING_ENTRIES)
        all.push_back({entry.section, entry.key,
                       entry.flag ? settingText(settings.*entry.flag)
                                  : settingText(settings.*entry.number)});
    // Key lines come after the fixed entries, in the map's sorted order of names.
    for (const auto& [key, value] : settings.keys) all.push_back({SETTINGS_KEYS, key, value});
    return all;
}

bool applySetting(Settings& settings, const SettingChange& change)
{
    // [keys] values are taken unchecked, so this returns true for every one of them.
    if (change.section == SETTINGS_KEYS) {
        settings.keys[change.key] = change.value;
        return true;
    }
    const Entry* entry = findEntry(change.section, change.key);
    if (!entry) return false;
    // An unreadable value leaves the member as it was and returns false; an out-of-range number is
    // clamped and still counts as taken.
    if (entry->flag) return parseBool(change.value, &(settings.*entry->flag));
    return parseInt(change.value, entry->low, entry->high, &(settings.*entry->number)) !=
           Number::Garbled;
}

SettingsPlace settingsPlace(const char* xdgConfigHome, const char* home)
{
    SettingsPlace place;
    const std::string xdg = xdgConfigHome ? xdgConfigHome : "";
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is used. An empty one falls back to HOME/.config silently,
    // and a relative one falls back with a note.
    if (!xdg.empty() && xdg[0] == '/') {
        base = xdg;
    } else {
        if (home && *home) base = std::string(home) + "/.config";
        // Relative to whatever folder the game happens to start in: not a place to keep anything.
        if (!xdg.empty())
            place.note = "Settings: XDG_CONFIG_HOME (" + quoted(xdg) +
                         ") is not an absolute path and is ignored" +
                         (base.empty() ? "" : ", " + base + " is used instead");
    }
    // With no folder known, path stays empty, which readSettings treats as nothing to read. A
    // relative XDG_CONFIG_HOME and no HOME give the "ignored" note plus ", and HOME is not set"
    // and the run-only warning.
    if (base.empty()) {
        place.note = (place.note.empty() ? "Settings: neither XDG_CONFIG_HOME nor HOME is set"
                                         : place.note + ", and HOME is not set") +
                     ", so the settings are the defaults and last for this run only";
        return place;
    }
    place.path = base + "/silent-santa/settings.ini";
    return place;
}

SettingsRead readSettings(const std::string& path)
{
    SettingsRead read;
    if (path.empty()) return read;  // where the file would be has been said already
    std::string bytes;
    // Every early return gives the default Settings with garbled false.
    if (!readAll(path, &bytes)) {
        read.problems.push_back("Settings: " + path + " cannot be read (" + std::strerror(errno) +
                                "), the defaults are used");
        return read;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        read.problems.push_back("Settings: no file " + path + " yet, the defaults are used");
        return read;
    }

    const IniFile file = parseIni(bytes);
    // The last of a repeated entry counts, here and when a write looks for it.
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::vector<std::pair<std::string, std::string>> order;
    for (const IniLine& line : file.lines) {
        if (!line.entry) continue;
        const auto name = std::make_pair(line.section, line.key);
        // A repeated entry, say fullscreen = true and later fullscreen = false, reads as false.
        if (!values.count(name)) order.push_back(name);
        values[name] = line.value;
    }

    Settings got;
    std::string garbled, clamped;
    std::vector<std::pair<bool, std::string>> unknown;  // a section's name or a key's line
    std::map<std::string, int> unknownSections;  // entries in each
    int found = 0;
    for (const auto& name : order) {
        const std::string& text = values[name];
        const auto& [section, key] = name;
        if (!knownSection(section)) {
            // An unknown section is listed once, at its first entry, and counted for every entry;
            // the count is read only when its log line is built.
            if (unknownSections[section]++ == 0) unknown.push_back({true, section});
            continue;
        }
        // [keys] entries count as found whatever their values; the keys' own code checks them.
        if (section == SETTINGS_KEYS) {
            got.keys[key] = text;
            ++found;
            continue;
        }
        const Entry* entry = findEntry(section, key);
        if (!entry) {
            unknown.push_back({false, "unknown key " + quoted(key) + " in [" + section + "], left alone"});
            continue;
        }
        ++found;
        const std::string shown = section + "." + key;
        if (entry->flag) {
            // Only the first garbled value is named; a bad switch keeps its default in got.
            if (!parseBool(text, &(got.*entry->flag)) && garbled.empty())
                garbled = shown + " = \"" + quoted(text) + "\"";
            continue;
        }
        // A Garbled number keeps its default. A Clamped one takes the bound, and only the first is
        // named, with the value taken.
        const Number n = parseInt(text, entry->low, entry->high, &(got.*entry->number));
        if (n == Number::Garbled && garbled.empty()) garbled = shown + " = \"" + quoted(text) + "\"";
        if (n == Number::Clamped && clamped.empty())
            clamped = shown + " = " + quoted(text) + ", taken as " +
                      std::to_string(got.*entry->number);
    }
    // At most MOST_UNKNOWN_LINES lines. For example, 11 unknown names give 8 lines and then "3
    // more unknown sections or keys".
    for (size_t i = 0; i < unknown.size() && i < MOST_UNKNOWN_LINES; ++i) {
        const auto& [isSection, what] = unknown[i];
        const int entries = isSection ? unknownSections[what] : 0;
        const std::string count = std::to_string(entries) + (entries == 1 ? " entry" : " entries");
        // An empty section name stands for entries before any section header.
        const std::string line =
            !isSection   ? what
            : what.empty() ? count + " outside any section, left alone"
                           : "unknown section [" + quoted(what) + "] (" + count + "), left alone";
        read.problems.push_back("Settings: " + path + ": " + line);
    }
    if (unknown.size() > MOST_UNKNOWN_LINES)
        read.problems.push_back("Settings: " + path + ": " +
                                std::to_string(unknown.size() - MOST_UNKNOWN_LINES) +
                                " more unknown sections or keys, left alone");

    // A file with no entry of the game's own, such as an empty one or one of only unknown entries,
    // also counts as garbled.
    if (found == 0) garbled = "none of the game's settings in it";
    if (!garbled.empty()) {
        // The garbled line goes first in the log. Every value read is dropped, even good ones, and
        // read.settings stays the defaults; garbled tells Screen.cpp to write every entry back.
        read.problems.insert(read.problems.begin(), "Settings: " + path + " is garbled (" +
                                                        garbled + "), the defaults are used");
        read.garbled = true;
        return read;
    }
    // Clamped values alone do not reject the file: got is kept with the bounds in place.
    if (!clamped.empty()) read.problems.push_back("Settings: " + path + ": out of range: " + clamped);
    read.settings = got;
    return read;
}
