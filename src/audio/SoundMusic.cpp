#include "audio/SoundMusic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundEngine.h"
#include "audio/SoundTable.h"
#include "core/Log.h"

namespace {

// Loudness halves about every 10 dB, so equal steps in decibels sound like equal steps; 3 dB
// is well above the smallest change a listener notices, and leaves level 1 faint but heard.
constexpr float DECIBELS_PER_LEVEL = 3.0f;

constexpr const SoundFile& SUCCESS = soundEffect("success");
constexpr const SoundFile& VICTORY = soundEffect("victory");
constexpr const SoundFile& LOSE = soundEffect("lose");
constexpr const SoundFile& DOLPHIN_SPEAK = soundEffect("dolphinspeak");
constexpr const SoundFile& PENG = soundEffect("peng");

// Starts an effect at its own volume. One quieter than full starts paused, so it is never heard
// louder. The handle comes back when `keep` (the caller drops it); otherwise the effect plays
// out on its own.
SoundHandle* startEffect(SoundEngine* engine, const SoundFile& effect, bool keep)
{
    if (effect.volume == FULL_VOLUME) return engine->play2D(effect.file, effect.loops, false, keep);
    SoundHandle* sound = engine->play2D(effect.file, effect.loops, true, keep);
    if (!sound) return nullptr;
    sound->setVolume(effect.volume);
    sound->setIsPaused(false);
    if (keep) return sound;
    sound->drop();
    return nullptr;
}

// Silences a sound kept by the game and lets go of it.
void letGo(SoundHandle*& sound)
{
    if (!sound) return;
    sound->setIsPaused(true);
    sound->drop();
    sound = nullptr;
}

}  // namespace

float volumeGain(int level)
{
    level = std::clamp(level, 0, VOLUME_LEVELS);
    if (level == 0) return 0.0f;
    return std::pow(10.0f, -DECIBELS_PER_LEVEL * static_cast<float>(VOLUME_LEVELS - level) / 20.0f);
}

_SoundMusic::_SoundMusic()
{
    std::string why;
    engine = SoundEngine::create(&why);
    if (!engine) {
        writeLogAndTell(("Sound disabled (" + why + "): music and effects are silent").c_str());
        return;
    }
    engine->setSoundVolume(SOUND_ENGINE_VOLUME);
    music = engine->play2D(MUSIC.file, MUSIC.loops, true, true, SoundGroup::Music);
    if (music) music->setVolume(MUSIC.volume);
    // Decoding an effect takes milliseconds: done now, beside the start screen, no tick of
    // play waits for an effect's first play.
    std::vector<std::string> effects;
    for (const SoundFile& effect : SOUND_EFFECTS) effects.push_back(effect.file);
    engine->preload(effects);
}

_SoundMusic::~_SoundMusic()
{
    // Deleting the engine stops and frees every sound, the music and any alarm loop included.
    delete engine;
    engine = nullptr;
    music = nullptr;
    pengSound = nullptr;
    sampleSound = nullptr;
}

void _SoundMusic::playSuccess()
{
    if (callTrace) callTrace->push_back("playSuccess");
    if (engine) startEffect(engine, SUCCESS, false);
}

void _SoundMusic::playVictory()
{
    if (callTrace) callTrace->push_back("playVictory");
    if (engine) startEffect(engine, VICTORY, false);
}

void _SoundMusic::playLose()
{
    if (callTrace) callTrace->push_back("playLose");
    if (engine) startEffect(engine, LOSE, false);
}

void _SoundMusic::playDolphinSpeak()
{
    if (callTrace) callTrace->push_back("playDolphinSpeak");
    if (engine) startEffect(engine, DOLPHIN_SPEAK, false);
}

void _SoundMusic::playPeng()
{
    if (callTrace) callTrace->push_back("playPeng");
    if (!engine) return;
    // A loop still held would otherwise play on for ever once its handle is overwritten.
    letGo(pengSound);
    pengSound = startEffect(engine, PENG, true);
}

void _SoundMusic::stopPeng()
{
    if (callTrace) callTrace->push_back("stopPeng");
    letGo(pengSound);
}

void _SoundMusic::pauseMusic()
{
    if (callTrace) callTrace->push_back("pauseMusic");
    if (music) music->setIsPaused(true);
}

void _SoundMusic::resumeMusic()
{
    if (callTrace) callTrace->push_back("resumeMusic");
    if (music) music->setIsPaused(false);
}

void _SoundMusic::rewindMusic()
{
    if (callTrace) callTrace->push_back("rewindMusic");
    if (music) music->setPlayPosition(0);
}

void _SoundMusic::pauseSounds()
{
    if (callTrace) callTrace->push_back("pauseSounds");
    if (engine) engine->suspendAll();
}

void _SoundMusic::resumeSounds()
{
    if (callTrace) callTrace->push_back("resumeSounds");
    if (engine) engine->resumeSuspended();
}

void _SoundMusic::stopEffects()
{
    if (callTrace) callTrace->push_back("stopEffects");
    if (engine) engine->stopReleased();
}

void _SoundMusic::setMuted(bool value)
{
    if (callTrace) callTrace->push_back(value ? "mute" : "unmute");
    muted = value;
    if (engine) engine->setMuted(value);
}

void _SoundMusic::setMusicVolume(int level)
{
    if (callTrace) callTrace->push_back("setMusicVolume");
    musicLevel = std::clamp(level, 0, VOLUME_LEVELS);
    if (engine) engine->setGroupVolume(SoundGroup::Music, volumeGain(musicLevel));
}

void _SoundMusic::setEffectsVolume(int level)
{
    if (callTrace) callTrace->push_back("setEffectsVolume");
    effectsLevel = std::clamp(level, 0, VOLUME_LEVELS);
    if (engine) engine->setGroupVolume(SoundGroup::Effects, volumeGain(effectsLevel));
}

void _SoundMusic::playEffectsSample()
{
    if (callTrace) callTrace->push_back("playEffectsSample");
    if (!engine) return;
    // The success jingle, which every player soon knows. Left and Right pressed quickly would
    // otherwise pile up one jingle on another.
    letGo(sampleSound);
    sampleSound = startEffect(engine, SUCCESS, true);
}

void _SoundMusic::startMusicPreview()
{
    if (callTrace) callTrace->push_back("startMusicPreview");
    if (!music || previewing) return;
    previewing = true;
    previewWasPaused = music->isPaused();
    previewFrom = music->playPosition();
    music->setIsPaused(false);
}

void _SoundMusic::endMusicPreview()
{
    if (callTrace) callTrace->push_back("endMusicPreview");
    letGo(sampleSound);
    if (!music || !previewing) return;
    previewing = false;
    music->setIsPaused(true);
    music->setPlayPosition(previewFrom);
    if (previewWasPaused) return;
    // It played before, so the game's pause held it: held again, it plays on at the resume.
    music->setIsPaused(false);
    engine->suspendAll();
}
