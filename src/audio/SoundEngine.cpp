#include "audio/SoundEngine.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>

#include "audio/Mp3Loader.h"
#include "core/Log.h"

namespace {

constexpr unsigned int OUTPUT_RATE = 44100;
constexpr size_t STREAM_BUFFERS = 4;
constexpr unsigned int STREAM_FRAMES = 2048;

// Engines alive now, for the exit handler. Never freed: it must outlive static destructors.
std::vector<SoundEngine*>* liveEngines = new std::vector<SoundEngine*>();

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Allegro 5.2.8 itself leaks a little, which LeakSanitizer would blame on the game: the OpenAL
// voice's update thread (once a voice has played) and the module codec's file wrappers (one per
// module opened). Nothing of ours is hidden: our own allocations never pass through these.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:al_create_thread\nleak:libdumb.so\nleak:liballegro_acodec.so\n";
}
#endif

// ---------------------------------------------------------------------------------------------

SoundHandle::~SoundHandle()
{
    if (instance) al_destroy_sample_instance(instance);
    if (stream) al_destroy_audio_stream(stream);
    if (streamMixer) al_destroy_mixer(streamMixer);
}

void SoundHandle::setVolume(float value)
{
    if (instance) al_set_sample_instance_gain(instance, value);
    if (stream) al_set_audio_stream_gain(stream, value);
}

float SoundHandle::volume() const
{
    if (instance) return al_get_sample_instance_gain(instance);
    if (stream) return al_get_audio_stream_gain(stream);
    return 0.0f;
}

void SoundHandle::setIsPaused(bool value)
{
    paused = value;
    suspended = false;
    applyPlaying();
}

void SoundHandle::applyPlaying()
{
    const bool playing = !paused && !suspended;
    if (instance) al_set_sample_instance_playing(instance, playing);
    if (stream && playing && restartStream) {
        al_set_audio_stream_playing(stream, true);
        restartStream = false;
    }
    if (streamMixer) al_set_mixer_playing(streamMixer, playing);
}

bool SoundHandle::isPaused() const
{
    return paused;
}

void SoundHandle::setPlayPosition(double seconds)
{
    if (seconds < 0) seconds = 0;
    if (instance) {
        const unsigned int length = al_get_sample_instance_length(instance);
        unsigned int frame =
            static_cast<unsigned int>(seconds * al_get_sample_instance_frequency(instance));
        if (length > 0 && frame >= length) frame = length - 1;
        al_set_sample_instance_position(instance, frame);
    }
    if (stream) {
        // What was decoded ahead belongs to the old position: stopping the stream drops it.
        // A paused stream stays stopped until it is resumed, so nothing is decoded ahead of
        // the new position meanwhile.
        al_set_audio_stream_playing(stream, false);
        al_seek_audio_stream_secs(stream, seconds);
        if (paused) restartStream = true;
        else al_set_audio_stream_playing(stream, true);
    }
}

double SoundHandle::playPosition() const
{
    if (instance) {
        return static_cast<double>(al_get_sample_instance_position(instance)) /
               al_get_sample_instance_frequency(instance);
    }
    if (stream) return al_get_audio_stream_position_secs(stream);
    return 0.0;
}

double SoundHandle::length() const
{
    if (instance) {
        return static_cast<double>(al_get_sample_instance_length(instance)) /
               al_get_sample_instance_frequency(instance);
    }
    if (stream) return al_get_audio_stream_length_secs(stream);
    return 0.0;
}

bool SoundHandle::isFinished() const
{
    if (looped || paused || suspended) return false;
    if (instance) return !al_get_sample_instance_playing(instance);
    if (stream) return !al_get_audio_stream_playing(stream);
    return true;
}

void SoundHandle::drop()
{
    held = false;
}

// ---------------------------------------------------------------------------------------------

SoundEngine* SoundEngine::create(std::string* why)
{
    auto fail = [why](const char* reason) -> SoundEngine* {
        if (why) *why = reason;
        return nullptr;
    };
    if (!al_is_system_installed() && !al_install_system(ALLEGRO_VERSION_INT, std::atexit)) {
        return fail("the library did not start");
    }

    SoundEngine* engine = new SoundEngine();
    if (!al_is_audio_installed()) {
        if (!al_install_audio()) {
            delete engine;
            return fail("no sound device");
        }
        engine->installedAudio = true;
    }
    al_init_acodec_addon();
    registerMp3Loader();

    engine->voice = al_create_voice(OUTPUT_RATE, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2);
    engine->mixer =
        al_create_mixer(OUTPUT_RATE, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
    bool opened = engine->voice && engine->mixer && al_attach_mixer_to_voice(engine->mixer, engine->voice);
    for (int i = 0; i < static_cast<int>(SoundGroup::Count); ++i) {
        ALLEGRO_MIXER*& group = engine->groupMixers[i];
        group = al_create_mixer(OUTPUT_RATE, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
        opened = opened && group && al_attach_mixer_to_mixer(group, engine->mixer);
        engine->groupVolumes[i] = 1.0f;
    }
    if (!opened) {
        delete engine;
        return fail("the sound output could not be opened");
    }

    // Allegro can hang at exit while an audio stream is alive, and fatal errors leave through
    // exit() without deleting anything. Registered after the library's own exit handler, this
    // one runs first and silences everything.
    static bool exitHandlerRegistered = false;
    if (!exitHandlerRegistered) {
        std::atexit(releaseAtExit);
        exitHandlerRegistered = true;
    }
    liveEngines->push_back(engine);
    return engine;
}

SoundEngine::~SoundEngine()
{
    liveEngines->erase(std::remove(liveEngines->begin(), liveEngines->end(), this),
                       liveEngines->end());
    releaseAll();
}

void SoundEngine::releaseAll()
{
    finishPreload();
    for (SoundHandle* sound : sounds) delete sound;
    sounds.clear();
    for (auto& entry : sources) {
        if (entry.second.sample) al_destroy_sample(entry.second.sample);
    }
    sources.clear();
    for (ALLEGRO_MIXER*& group : groupMixers) {
        if (!group) continue;
        al_detach_mixer(group);
        al_destroy_mixer(group);
        group = nullptr;
    }
    if (mixer) {
        al_detach_mixer(mixer);
        al_destroy_mixer(mixer);
        mixer = nullptr;
    }
    if (voice) {
        al_destroy_voice(voice);
        voice = nullptr;
    }
    if (installedAudio) {
        al_uninstall_audio();
        installedAudio = false;
    }
}

void SoundEngine::releaseAtExit()
{
    // Leaves the objects themselves alone: the game may still hold pointers to them.
    for (SoundEngine* engine : *liveEngines) engine->releaseAll();
    liveEngines->clear();
}

void SoundEngine::setSoundVolume(float value)
{
    volume = value;
    if (mixer) al_set_mixer_gain(mixer, muted ? 0.0f : value);
}

void SoundEngine::setMuted(bool value)
{
    muted = value;
    if (mixer) al_set_mixer_gain(mixer, muted ? 0.0f : volume);
}

float SoundEngine::soundVolume() const
{
    return volume;
}

void SoundEngine::setGroupVolume(SoundGroup group, float value)
{
    const int at = static_cast<int>(group);
    groupVolumes[at] = value;
    if (groupMixers[at]) al_set_mixer_gain(groupMixers[at], value);
}

float SoundEngine::groupVolume(SoundGroup group) const
{
    return groupVolumes[static_cast<int>(group)];
}

void SoundEngine::collect()
{
    for (auto it = sounds.begin(); it != sounds.end();) {
        SoundHandle* sound = *it;
        if (!sound->held && (sound->paused || sound->isFinished())) {
            delete sound;
            it = sounds.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundEngine::preload(const std::vector<std::string>& files)
{
    if (!mixer || preloader.joinable()) return;
    std::vector<std::string> wanted;
    for (const std::string& file : files)
        if (!sources.count(file)) wanted.push_back(file);
    // Only this thread touches `preloaded` until finishPreload joins it.
    preloader = std::thread([this, wanted] {
        for (const std::string& file : wanted) preloaded.emplace_back(file, al_load_sample(file.c_str()));
    });
}

void SoundEngine::finishPreload()
{
    if (!preloader.joinable()) return;
    preloader.join();
    // A file that no sample loader took is left for play2D to try as a stream and to log.
    for (auto& entry : preloaded) {
        if (!entry.second) continue;
        Source source;
        source.sample = entry.second;
        if (!sources.emplace(entry.first, source).second) al_destroy_sample(entry.second);
    }
    preloaded.clear();
}

int SoundEngine::liveSounds()
{
    collect();
    return static_cast<int>(sounds.size());
}

void SoundEngine::suspendAll()
{
    collect();
    for (SoundHandle* sound : sounds) {
        if (sound->paused || sound->suspended || sound->isFinished()) continue;
        sound->suspended = true;
        sound->applyPlaying();
    }
}

void SoundEngine::resumeSuspended()
{
    for (SoundHandle* sound : sounds) {
        if (!sound->suspended) continue;
        sound->suspended = false;
        sound->applyPlaying();
    }
}

void SoundEngine::stopReleased()
{
    for (auto it = sounds.begin(); it != sounds.end();) {
        SoundHandle* sound = *it;
        if (sound->held) {
            ++it;
            continue;
        }
        delete sound;  // destroying its instance or stream silences it
        it = sounds.erase(it);
    }
}

SoundHandle* SoundEngine::play2D(const char* file, bool looped, bool startPaused, bool track,
                                 SoundGroup group)
{
    if (!mixer || !file) return nullptr;
    finishPreload();
    collect();

    // A file is tried as a sample first and, when no sample loader takes it (modules), as a
    // stream. What worked is remembered; so is a failure, so it is logged only once.
    ALLEGRO_AUDIO_STREAM* stream = nullptr;
    auto known = sources.find(file);
    if (known == sources.end()) {
        Source source;
        source.sample = al_load_sample(file);
        if (!source.sample) {
            stream = al_load_audio_stream(file, STREAM_BUFFERS, STREAM_FRAMES);
            source.streamed = stream != nullptr;
        }
        known = sources.emplace(file, source).first;
        if (!source.sample && !source.streamed) {
            const std::string line =
                std::string("Sound file ") + file + " could not be opened; it stays silent";
            writeLog(line.c_str(), 0);
        }
    } else if (known->second.streamed) {
        stream = al_load_audio_stream(file, STREAM_BUFFERS, STREAM_FRAMES);
    }
    ALLEGRO_SAMPLE* sample = known->second.sample;
    if (!sample && !stream) return nullptr;

    ALLEGRO_MIXER* groupMixer = groupMixers[static_cast<int>(group)];
    SoundHandle* sound = new SoundHandle();
    sound->looped = looped;
    sound->paused = startPaused;
    const ALLEGRO_PLAYMODE mode = looped ? ALLEGRO_PLAYMODE_LOOP : ALLEGRO_PLAYMODE_ONCE;
    bool started = false;
    if (sample) {
        sound->instance = al_create_sample_instance(sample);
        started = sound->instance && al_set_sample_instance_playmode(sound->instance, mode) &&
                  al_attach_sample_instance_to_mixer(sound->instance, groupMixer) &&
                  al_set_sample_instance_playing(sound->instance, !startPaused);
    } else if (stream) {
        sound->stream = stream;
        // Allegro 5.2.8 sets a stream's play mode but reports failure, so the result tells
        // nothing. Playing is set before attaching, or a paused start would be heard at once;
        // a stream started paused decodes nothing until it is first resumed.
        al_set_audio_stream_playmode(stream, mode);
        sound->streamMixer =
            al_create_mixer(OUTPUT_RATE, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
        sound->restartStream = startPaused;
        started = sound->streamMixer && al_set_mixer_playing(sound->streamMixer, !startPaused) &&
                  al_set_audio_stream_playing(stream, !startPaused) &&
                  al_attach_audio_stream_to_mixer(stream, sound->streamMixer) &&
                  al_attach_mixer_to_mixer(sound->streamMixer, groupMixer);
    }
    if (!started) {
        delete sound;
        return nullptr;
    }
    sounds.push_back(sound);
    sound->held = track || startPaused;
    return sound->held ? sound : nullptr;
}
