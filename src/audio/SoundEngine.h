#pragma once

#include <list>
#include <map>
#include <string>
#include <thread>
#include <vector>

struct ALLEGRO_VOICE;
struct ALLEGRO_MIXER;
struct ALLEGRO_SAMPLE;
struct ALLEGRO_SAMPLE_INSTANCE;
struct ALLEGRO_AUDIO_STREAM;

class SoundEngine;

// Every sound plays in one group, and a group's volume is heard at once on all its sounds,
// those the game has let go of too: the player turns the music and the effects up and down
// apart.
enum class SoundGroup { Music, Effects, Count };

// One sound started by the engine. The game holds a handle from play2D until it calls drop();
// the engine owns the object and frees it once nobody can hear it or reach it any more.
class SoundHandle {
public:
    void setVolume(float volume);
    float volume() const;
    // Paused keeps the play position; unpausing continues from there. Either way the sound is
    // no longer held by the engine's suspendAll.
    void setIsPaused(bool paused);
    bool isPaused() const;
    // Seconds from the start, paused or not.
    void setPlayPosition(double seconds);
    double playPosition() const;
    // Length in seconds (0 when unknown).
    double length() const;
    // A one-shot sound that has run to its end (never true for a looped sound).
    bool isFinished() const;
    bool isLooped() const { return looped; }
    // The game lets go of the sound. A paused sound stays silent and is freed; a playing one
    // plays on, a one-shot to its end, a looped one until the engine is destroyed.
    void drop();

private:
    friend class SoundEngine;
    SoundHandle() = default;
    ~SoundHandle();
    // Plays or holds the sound as the game's pause and the engine's suspension say.
    void applyPlaying();
    SoundHandle(const SoundHandle&) = delete;
    SoundHandle& operator=(const SoundHandle&) = delete;

    ALLEGRO_SAMPLE_INSTANCE* instance = nullptr;
    ALLEGRO_AUDIO_STREAM* stream = nullptr;
    // A stream plays through a mixer of its own, which is what pausing stops: stopping the
    // stream itself would throw away the fragments already decoded but not yet heard, and
    // the music would skip them at every resume.
    ALLEGRO_MIXER* streamMixer = nullptr;
    bool restartStream = false;  // kept stopped while paused (from the start, or after a move)
    bool looped = false;
    bool paused = false;
    bool suspended = false;  // held by suspendAll, to play on at resumeSuspended
    bool held = false;       // the game still has this handle
};

// Our small sound engine on Allegro's audio addon: modules and other streamed formats play as
// audio streams, everything al_load_sample reads (MP3 too, through Mp3Loader) as samples.
// Every sound goes through its group's mixer and then one mixer whose gain is the engine
// volume, so what is heard is the engine volume times the group's times the sound's own.
class SoundEngine {
public:
    // Installs audio, the codecs and the MP3 loader and opens the default output. Returns
    // nullptr when there is nothing to play on, with the reason in *why when given.
    static SoundEngine* create(std::string* why = nullptr);
    // Stops and frees every sound, then the output, and uninstalls audio if it installed it.
    ~SoundEngine();

    void setSoundVolume(float volume);
    float soundVolume() const;
    void setGroupVolume(SoundGroup group, float volume);
    float groupVolume(SoundGroup group) const;
    // Silences everything at the output, the engine volume kept for when it is lifted. Sounds
    // go on playing unheard, so the music is where it would be when sound comes back.
    void setMuted(bool muted);
    bool isMuted() const { return muted; }

    // Starts `file` (relative to the working directory). A handle comes back when the sound is
    // tracked or started paused (otherwise it could never be heard); a one-shot that is neither
    // plays on its own and returns nullptr. A file that cannot be opened plays nothing, returns
    // nullptr and is logged once.
    SoundHandle* play2D(const char* file, bool looped, bool startPaused, bool track,
                        SoundGroup group = SoundGroup::Effects);

    // Decodes the sample files on a thread of its own, so that their first play2D finds them
    // ready instead of decoding on the caller's thread. A play2D that comes before the
    // decoding is done waits for it. Called at most once, before the files are played.
    void preload(const std::vector<std::string>& files);
    // Waits until preloading is done (at once when there is none).
    void finishPreload();

    // Sounds that are still alive: held by the game, paused, suspended, or still playing.
    int liveSounds();

    // Holds every sound that is playing now, the game's own and those it let go of, each at
    // its place; resumeSuspended lets exactly those play on from there. A sound the game pauses
    // or resumes meanwhile is its own again.
    void suspendAll();
    void resumeSuspended();
    // Stops and frees every sound the game has let go of (the one-shot effects), wherever it is.
    void stopReleased();

    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

private:
    SoundEngine() = default;
    void collect();
    void releaseAll();
    static void releaseAtExit();

    ALLEGRO_VOICE* voice = nullptr;
    ALLEGRO_MIXER* mixer = nullptr;
    ALLEGRO_MIXER* groupMixers[static_cast<int>(SoundGroup::Count)] = {};
    float groupVolumes[static_cast<int>(SoundGroup::Count)] = {};
    bool installedAudio = false;
    float volume = 1.0f;
    bool muted = false;
    std::list<SoundHandle*> sounds;
    // What each file turned out to be. A sample is decoded once and shared by every play of
    // it; a stream is opened anew for each play. Neither: the file could not be opened.
    struct Source {
        ALLEGRO_SAMPLE* sample = nullptr;
        bool streamed = false;
    };
    std::map<std::string, Source> sources;
    // The preloading thread and what it decoded, handed over to sources by finishPreload.
    std::thread preloader;
    std::vector<std::pair<std::string, ALLEGRO_SAMPLE*>> preloaded;
};
