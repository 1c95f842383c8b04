#include "shell/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include <allegro5/allegro.h>

#include "shell/PictureFit.h"

namespace {

constexpr const char* kDisplay = "display";
constexpr const char* kSound = "sound";
constexpr const char* kKeys = "keys";

bool parseBool(const char* text, bool* value)
{
    for (const char* yes : {"true", "1", "yes", "on"})
        if (strcasecmp(text, yes) == 0) return *value = true, true;
    for (const char* no : {"false", "0", "no", "off"})
        if (strcasecmp(text, no) == 0) return *value = false, true;
    return false;
}

enum class Number { Good, Clamped, Garbled };

Number parseInt(const char* text, int low, int high, int* value)
{
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') return Number::Garbled;
    if (errno == ERANGE || n < low || n > high) {
        *value = n < low ? low : high;
        return Number::Clamped;
    }
    *value = static_cast<int>(n);
    return Number::Good;
}

struct ConfigFile {
    ALLEGRO_CONFIG* config;
    ~ConfigFile()
    {
        if (config) al_destroy_config(config);
    }
};

}  // namespace

bool Settings::operator==(const Settings& other) const
{
    return fullscreen == other.fullscreen && windowWidth == other.windowWidth &&
           windowHeight == other.windowHeight && sound == other.sound &&
           musicVolume == other.musicVolume && effectsVolume == other.effectsVolume &&
           keys == other.keys;
}

std::string settingsPath(const char* xdgConfigHome, const char* home)
{
    std::string base;
    if (xdgConfigHome && *xdgConfigHome) base = xdgConfigHome;
    else if (home && *home) base = std::string(home) + "/.config";
    else return "";
    return base + "/silent-santa/settings.ini";
}

SettingsRead readSettings(const std::string& path)
{
    SettingsRead read;
    const Settings defaults;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        read.problem = "Settings: no file " + path + " yet, the defaults are used";
        return read;
    }
    ConfigFile file{S_ISREG(info.st_mode) ? al_load_config_file(path.c_str()) : nullptr};
    if (!file.config) {
        read.problem = "Settings: " + path + " cannot be read, the defaults are used";
        return read;
    }

    Settings got;
    std::string garbled, clamped;
    int found = 0;
    auto boolean = [&](const char* section, const char* key, bool* value) {
        const char* text = al_get_config_value(file.config, section, key);
        if (!text) return;
        ++found;
        if (!parseBool(text, value) && garbled.empty())
            garbled = std::string(section) + "." + key + " = \"" + text + "\"";
    };
    auto integer = [&](const char* section, const char* key, int low, int high, int* value) {
        const char* text = al_get_config_value(file.config, section, key);
        if (!text) return;
        ++found;
        const Number n = parseInt(text, low, high, value);
        if (n == Number::Garbled && garbled.empty())
            garbled = std::string(section) + "." + key + " = \"" + text + "\"";
        if (n == Number::Clamped && clamped.empty())
            clamped = std::string(section) + "." + key + " = " + text + ", taken as " +
                      std::to_string(*value);
    };
    boolean(kDisplay, "fullscreen", &got.fullscreen);
    integer(kDisplay, "window_width", MIN_WINDOW_WIDTH, MAX_WINDOW_WIDTH, &got.windowWidth);
    integer(kDisplay, "window_height", MIN_WINDOW_HEIGHT, MAX_WINDOW_HEIGHT, &got.windowHeight);
    boolean(kSound, "enabled", &got.sound);
    integer(kSound, "music_volume", 0, kVolumeLevels, &got.musicVolume);
    integer(kSound, "effects_volume", 0, kVolumeLevels, &got.effectsVolume);
    // Judged line by line by the table of actions, which keeps its defaults for a bad one.
    ALLEGRO_CONFIG_ENTRY* entry = nullptr;
    for (const char* key = al_get_first_config_entry(file.config, kKeys, &entry); key;
         key = al_get_next_config_entry(&entry)) {
        const char* value = al_get_config_value(file.config, kKeys, key);
        if (!*key || !value) continue;
        got.keys[key] = value;
        ++found;
    }

    if (found == 0) garbled = "none of the game's settings in it";
    if (!garbled.empty()) {
        read.problem = "Settings: " + path + " is garbled (" + garbled + "), the defaults are used";
        read.settings = defaults;
        return read;
    }
    if (!clamped.empty()) read.problem = "Settings: " + path + ": out of range: " + clamped;
    read.settings = got;
    return read;
}

bool writeSettings(const std::string& path, const Settings& settings, std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return fail("no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)");

    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, error);
    if (error) return fail("cannot make " + folder.string() + ": " + error.message());

    ConfigFile file{al_create_config()};
    if (!file.config) return fail("out of memory");
    al_add_config_comment(file.config, nullptr,
                          "Silent Santa's settings, rewritten by the game when they change.");
    al_set_config_value(file.config, kDisplay, "fullscreen", settings.fullscreen ? "true" : "false");
    al_set_config_value(file.config, kDisplay, "window_width",
                        std::to_string(settings.windowWidth).c_str());
    al_set_config_value(file.config, kDisplay, "window_height",
                        std::to_string(settings.windowHeight).c_str());
    al_set_config_value(file.config, kSound, "enabled", settings.sound ? "true" : "false");
    al_set_config_value(file.config, kSound, "music_volume", std::to_string(settings.musicVolume).c_str());
    al_set_config_value(file.config, kSound, "effects_volume",
                        std::to_string(settings.effectsVolume).c_str());
    for (const auto& [name, keys] : settings.keys) al_set_config_value(file.config, kKeys, name.c_str(), keys.c_str());

    const std::string temporary = path + ".new";
    if (!al_save_config_file(temporary.c_str(), file.config)) {
        std::remove(temporary.c_str());
        return fail("cannot write " + temporary);
    }
    // On disk before it takes the old file's place.
    const int fd = open(temporary.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return fail("cannot replace " + path + ": " + reason);
    }
    return true;
}
