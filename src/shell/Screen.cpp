#include "shell/Screen.h"

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundMusic.h"
#include "core/Log.h"
#include "input/Actions.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/System.h"

namespace {

// A window dragged to a new size sends a stream of resizes: the size is written once it has
// stood still this long.
constexpr double SETTINGS_WRITE_DELAY = 0.5;

struct ScreenState {
    SettingsPlace place;
    Settings saved;  // as read at start, with this run's changes
    // Entries changed by this game and not yet written, by section and key.
    std::map<std::pair<std::string, std::string>, std::string> changes;
    bool pending = false;  // a write is due
    double changedAt = 0;
    bool writeFailed = false;  // said once in the log, not on every change
    bool windowKeysHeld = false;
    std::vector<std::string> readProblems;
};
ScreenState state;

void writeNow()
{
    state.pending = false;
    if (state.changes.empty()) return;
    std::vector<SettingChange> changes;
    for (const auto& [name, value] : state.changes)
        changes.push_back({name.first, name.second, value});
    std::string why;
    if (writeSettingChanges(state.place.path, changes, &why)) {
        state.changes.clear();
        state.writeFailed = false;
        return;
    }
    // Kept for the next write.
    if (!state.writeFailed)
        writeLog(("Settings: not saved (" + why + "), they last for this run only").c_str(), 0);
    state.writeFailed = true;
}

void refit()
{
    gSystem->fitToWindow();
    gSystem->windowChanged = true;
}

void toggleFullscreen()
{
    const bool on = !gSystem->isFullscreen();
    if (!gSystem->setFullscreen(on)) return;
    // The library records the switched size itself and may send no resize for it (leaving
    // fullscreen sends none): the picture is fitted to the size the display reports now, and
    // again when a resize does come.
    refit();
    saveSetting(SETTINGS_DISPLAY, "fullscreen", settingText(on));
    writeLog(on ? "Fullscreen" : "Windowed", 0);
}

void toggleSound()
{
    const bool on = gSoundMusic->isMuted();
    gSoundMusic->setMuted(!on);
    saveSetting(SETTINGS_SOUND, "enabled", settingText(on));
    writeLog(on ? "Sound on" : "Sound off", 0);
}

void resized()
{
    al_acknowledge_resize(gSystem->display);
    refit();
    if (gSystem->isFullscreen()) return;
    // The window's own size is what a later windowed start opens at.
    const int width = al_get_display_width(gSystem->display);
    const int height = al_get_display_height(gSystem->display);
    if (width == state.saved.windowWidth && height == state.saved.windowHeight) return;
    saveSetting(SETTINGS_DISPLAY, "window_width", settingText(width), SaveWhen::Soon);
    saveSetting(SETTINGS_DISPLAY, "window_height", settingText(height), SaveWhen::Soon);
}

}  // namespace

void prepareScreen(const CommandLine& options)
{
    state = ScreenState();
    forgetModifiers();
    state.place = settingsPlace(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    const SettingsRead read = readSettings(state.place.path);
    if (!state.place.note.empty()) state.readProblems.push_back(state.place.note);
    state.readProblems.insert(state.readProblems.end(), read.problems.begin(), read.problems.end());
    state.saved = read.settings;
    const BindingsRead keys = readBindings(read.settings.keys);
    setBindings(keys.bindings);
    state.readProblems.insert(state.readProblems.end(), keys.problems.begin(), keys.problems.end());
    // A garbled file is mended by the first write: every entry as this run has it.
    if (read.garbled)
        for (const SettingChange& entry : allSettings(state.saved))
            state.changes[{entry.section, entry.key}] = entry.value;
    gSystem->startWidth = read.settings.windowWidth;
    gSystem->startHeight = read.settings.windowHeight;
    gSystem->startFullscreen =
        options.fullscreen >= 0 ? options.fullscreen == 1 : read.settings.fullscreen;
}

void reportSettings()
{
    for (const std::string& line : state.readProblems) writeLog(line.c_str(), 0);
}

void applySoundSetting()
{
    gSoundMusic->setMusicVolume(state.saved.musicVolume);
    gSoundMusic->setEffectsVolume(state.saved.effectsVolume);
    if (!state.saved.sound) gSoundMusic->setMuted(true);
}

void switchFullscreen()
{
    toggleFullscreen();
}

void saveSoundVolumes()
{
    // Only the volume that moved gets a line: one never changed follows the game's own level.
    if (gSoundMusic->musicVolume() != state.saved.musicVolume)
        saveSetting(SETTINGS_SOUND, "music_volume", settingText(gSoundMusic->musicVolume()));
    if (gSoundMusic->effectsVolume() != state.saved.effectsVolume)
        saveSetting(SETTINGS_SOUND, "effects_volume", settingText(gSoundMusic->effectsVolume()));
}

void holdWindowKeys(bool held)
{
    state.windowKeysHeld = held;
}

bool handleWindowEvent(const ALLEGRO_EVENT& event)
{
    // Every event passes here first, so Alt is known for the chords everywhere.
    trackModifiers(event);
    switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
        if (state.windowKeysHeld) return false;
        if (isActionKey(Action::Fullscreen, event)) {
            toggleFullscreen();
            return true;
        }
        if (isActionKey(Action::Mute, event)) {
            toggleSound();
            return true;
        }
        return false;
    case ALLEGRO_EVENT_DISPLAY_RESIZE: resized(); return true;
    case ALLEGRO_EVENT_TIMER:
        if (state.pending && al_get_time() - state.changedAt >= SETTINGS_WRITE_DELAY) writeNow();
        return false;
    default: return false;
    }
}

const Settings& currentSettings() { return state.saved; }

void saveKeyBindings()
{
    // A line is written for an action the player changed, or whose line the file already has
    // (a reset writes the defaults over it); an action never changed keeps no line, so it
    // follows the game's defaults.
    bool any = false;
    for (const ActionInfo& info : actionTable()) {
        const std::string text = keysText(info.action);
        const auto line = state.saved.keys.find(info.name);
        const bool changed = line == state.saved.keys.end() ? keysOf(info.action) != info.defaults
                                                            : line->second != text;
        if (!changed) continue;
        saveSetting(SETTINGS_KEYS, info.name, text, SaveWhen::Soon);
        any = true;
    }
    // One write for them all, now.
    if (any) writeNow();
}

void saveSetting(const char* section, const char* key, const std::string& value, SaveWhen when)
{
    applySetting(state.saved, {section, key, value});
    state.changes[{section, key}] = value;
    state.pending = true;
    state.changedAt = al_get_time();
    if (when == SaveWhen::Now) writeNow();
}

void saveScreenSettings()
{
    if (state.pending) writeNow();
}
