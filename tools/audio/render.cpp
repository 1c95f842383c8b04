// Plays one sound file through the game's own sound engine into a WAV file, using OpenAL Soft's
// wave writer as the output device: what the player would hear, made visible to sox.
//
//   render OUT.wav SECONDS FILE [ENGINE_VOLUME [SOUND_VOLUME [loop]]]
//
// The wave writer runs in real time, so rendering takes SECONDS. Built and run by listen.sh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <allegro5/allegro.h>

#include "audio/SoundEngine.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: render OUT.wav SECONDS FILE [ENGINE_VOLUME [SOUND_VOLUME [loop]]]\n");
        return 2;
    }
    const std::string out = argv[1];
    const double seconds = std::atof(argv[2]);
    const char* file = argv[3];
    const float engineVolume = argc > 4 ? static_cast<float>(std::atof(argv[4])) : 1.0f;
    const float soundVolume = argc > 5 ? static_cast<float>(std::atof(argv[5])) : 1.0f;
    const bool looped = argc > 6 && std::string(argv[6]) == "loop";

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
    engine->setSoundVolume(engineVolume);
    SoundHandle* sound = engine->play2D(file, looped, true, true);
    if (!sound) {
        std::fprintf(stderr, "render: cannot play %s\n", file);
        return 1;
    }
    sound->setVolume(soundVolume);
    sound->setIsPaused(false);
    al_rest(seconds);
    delete engine;  // closes the device, which completes the WAV header
    std::remove(conf.c_str());
    return 0;
}
