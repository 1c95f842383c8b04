#pragma once

#include <string>
#include <vector>

class SoundEngine;
class SoundHandle;

// The volumes a player sets go from 0, silent, to VOLUME_LEVELS, the game's own level.
constexpr int VOLUME_LEVELS = 10;
// The share of the game's own level a volume is heard at.
float volumeGain(int level);

// The music and the effects of audio/SoundTable.h. The only class that talks to the sound engine.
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

    // 0 to VOLUME_LEVELS, heard at once; a level outside is taken as the nearest. Sound off
    // keeps both.
    void setMusicVolume(int level);
    int musicVolume() const { return musicLevel; }
    void setEffectsVolume(int level);
    int effectsVolume() const { return effectsLevel; }
    // A short effect to hear the effects volume by; a new one cuts off the one before.
    void playEffectsSample();
    // The music plays while the player sets its volume (on the title it is otherwise silent);
    // the end puts it back where and as it was: paused, or held by the game's pause.
    void startMusicPreview();
    void endMusicPreview();

private:
    bool muted = false;
    int musicLevel = VOLUME_LEVELS;
    int effectsLevel = VOLUME_LEVELS;
    SoundHandle* sampleSound = nullptr;
    bool previewing = false;
    bool previewWasPaused = false;
    double previewFrom = 0;
};
