#pragma once

#include <string>
#include <vector>

class SoundEngine;
class SoundHandle;

// The music and the five effects. The only class that talks to the sound engine.
class _SoundMusic {
public:
    SoundEngine* engine = nullptr;
    SoundHandle* music = nullptr;
    SoundHandle* pengSound = nullptr;

    // When set, every operation appends its own name ("pauseMusic", "playPeng", ...) here, so
    // the game flow's calls can be checked in order.
    std::vector<std::string>* callTrace = nullptr;

    _SoundMusic();
    virtual ~_SoundMusic();

    void playSuccess();
    void playVictory();
    void playLose();
    void playDolphinSpeak();
    void playPeng();
    void stopPeng();
    void pauseMusic();
    void resumeMusic();
    void rewindMusic();
    // The game's pause: every sound playing now holds its place, and plays on from there at
    // resumeSounds. Sounds already paused stay as the game left them.
    void pauseSounds();
    void resumeSounds();
    // The one-shot effects still sounding stop (the game is left for the title).
    void stopEffects();

    // All sound, music and effects, off (true) or on again; a game without a sound device
    // keeps the choice for nothing.
    void setMuted(bool muted);
    bool isMuted() const { return muted; }

private:
    bool muted = false;
};
