// Plays one sound of the game's table through the game's own sound engine into a WAV file, at
// the volumes the game plays it, using OpenAL Soft's wave writer as the output device: what the
// player would hear, made visible to sox.
//
//   render --names          the table's sounds, the music first, one name a line
//   render OUT.WAV NAME     renders the sound NAME from assets/ (run from the repository)
//
// A one-shot is heard to its end and a moment past it, a loop across its seam. The wave writer
// runs in real time, so rendering takes that long. Built and run by listen.sh.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <allegro5/allegro.h>

#include "audio/SoundEngine.h"
#include "audio/SoundTable.h"

namespace {

// Seconds heard after one play: the silence after a one-shot, a few more seconds of a loop.
constexpr double ONE_SHOT_TAIL = 0.5;
constexpr double LOOP_TAIL = 2.5;

std::vector<SoundFile> tableSounds()
{
    std::vector<SoundFile> sounds{MUSIC};
    for (const SoundFile& effect : SOUND_EFFECTS) sounds.push_back(effect);
    return sounds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--names") {
        for (const SoundFile& sound : tableSounds()) std::printf("%s\n", sound.name);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: render --names | render OUT.WAV NAME\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::vector<SoundFile> sounds = tableSounds();
    const SoundFile* chosen = nullptr;
    for (const SoundFile& sound : sounds) {
        if (sound.name == std::string(argv[2])) chosen = &sound;
    }
    if (!chosen) {
        std::fprintf(stderr, "render: no sound %s in the table\n", argv[2]);
        return 2;
    }
    const SoundFile& sound = *chosen;
    const std::string file = std::string("assets/") + sound.file;

    const std::string conf = out + ".alsoft.conf";
    FILE* f = std::fopen(conf.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\ndither = false\n"
                    "[wave]\nfile = %s\n", out.c_str());
    std::fclose(f);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    al_install_system(ALLEGRO_VERSION_INT, std::atexit);
    al_set_config_value(al_get_system_config(), "audio", "driver", "openal");
    std::string why;
    SoundEngine* engine = SoundEngine::create(&why);
    if (!engine) {
        std::fprintf(stderr, "render: no sound engine (%s)\n", why.c_str());
        return 1;
    }
    engine->setSoundVolume(SOUND_ENGINE_VOLUME);
    SoundHandle* handle = engine->play2D(file.c_str(), sound.loops, true, true);
    if (!handle) {
        std::fprintf(stderr, "render: cannot play %s\n", file.c_str());
        return 1;
    }
    handle->setVolume(sound.volume);
    handle->setIsPaused(false);
    std::printf("%s: %s, engine %.2f x sound %.2f, %s\n", sound.name, sound.file, SOUND_ENGINE_VOLUME,
                sound.volume, sound.loops ? "loop" : "once");
    al_rest(handle->length() + (sound.loops ? LOOP_TAIL : ONE_SHOT_TAIL));
    delete engine;  // closes the device, which completes the WAV header
    std::remove(conf.c_str());
    return 0;
}
