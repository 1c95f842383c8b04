#include "shell/Screen.h"

#include <cstdlib>
#include <string>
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
    std::string path;
    Settings saved;        // as the file has them (or will, once written)
    bool pending = false;  // saved differs from the file
    double changedAt = 0;
    bool writeFailed = false;  // said once in the log, not on every change
    bool windowKeysHeld = false;
    std::string readProblem;
    std::vector<std::string> keyProblems;
};
ScreenState state;

void writeNow()
{
    state.pending = false;
    std::string why;
    if (writeSettings(state.path, state.saved, &why)) {
        state.writeFailed = false;
        return;
    }
    if (!state.writeFailed)
        writeLog(("Settings: not saved (" + why + "), they last for this run only").c_str(), 0);
    state.writeFailed = true;
}

void changed(bool waitForMore)
{
    state.pending = true;
    state.changedAt = al_get_time();
    if (!waitForMore) writeNow();
}

void toggleFullscreen()
{
    const bool on = !gSystem->isFullscreen();
    if (!gSystem->setFullscreen(on)) return;
    state.saved.fullscreen = on;
    changed(false);
    writeLog(on ? "Fullscreen" : "Windowed", 0);
}

void toggleSound()
{
    const bool on = gSoundMusic->isMuted();
    gSoundMusic->setMuted(!on);
    state.saved.sound = on;
    changed(false);
    writeLog(on ? "Sound on" : "Sound off", 0);
}

void resized()
{
    al_acknowledge_resize(gSystem->display);
    gSystem->fitToWindow();
    // A paused game's still frame, too, is drawn again at the new size.
    gSystem->redraw = true;
    if (gSystem->isFullscreen()) return;
    // The window's own size is what a later windowed start opens at.
    const int width = al_get_display_width(gSystem->display);
    const int height = al_get_display_height(gSystem->display);
    if (width == state.saved.windowWidth && height == state.saved.windowHeight) return;
    state.saved.windowWidth = width;
    state.saved.windowHeight = height;
    changed(true);
}

}  // namespace

void prepareScreen(const CommandLine& options)
{
    state = ScreenState();
    forgetModifiers();
    state.path = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    const SettingsRead read = readSettings(state.path);
    state.readProblem = read.problem;
    state.saved = read.settings;
    BindingsRead keys = readBindings(read.settings.keys);
    setBindings(keys.bindings);
    state.keyProblems = keys.problems;
    gSystem->startWidth = read.settings.windowWidth;
    gSystem->startHeight = read.settings.windowHeight;
    gSystem->startFullscreen =
        options.fullscreen >= 0 ? options.fullscreen == 1 : read.settings.fullscreen;
}

void reportSettings()
{
    if (!state.readProblem.empty()) writeLog(state.readProblem.c_str(), 0);
    for (const std::string& line : state.keyProblems) writeLog(line.c_str(), 0);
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
    state.saved.musicVolume = gSoundMusic->musicVolume();
    state.saved.effectsVolume = gSoundMusic->effectsVolume();
    changed(false);
}

void saveKeyBindings()
{
    state.saved.keys = bindingLines(currentBindings());
    changed(false);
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

void saveScreenSettings()
{
    if (state.pending) writeNow();
}
