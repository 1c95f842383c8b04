#pragma once

// Every sound the game plays from a file, written here once. The sound code, the tests, the
// benchmarks and the listening tool read these rows; tools/audio/make_effects.py reads the
// effects' rows too and makes each file from the synthesis of the same name (and refuses a row
// without a synthesis, or a synthesis without a row), tools/audio/make_music.py the music's.
// So a new effect is a row below, its synthesis there, and the line of _SoundMusic that plays it.
//
// The generators read this file as text: keep one row to a line, in the form shown.

#include <stdexcept>
#include <string_view>

struct SoundFile {
    const char* name;  // the generator's name for it
    const char* file;  // relative to the run folder
    float volume;      // its own share, under the engine's volume and its group's
    bool loops;
};

// Every sound plays under the engine's volume, which leaves headroom when several overlap.
constexpr float SOUND_ENGINE_VOLUME = 0.5f;
constexpr float FULL_VOLUME = 1.0f;
// The music, the dolphin and the alarm play under the other effects.
constexpr float QUIET_VOLUME = 0.5f;

constexpr SoundFile MUSIC = {"music", "audio/xmas_93.mod", QUIET_VOLUME, true};

constexpr SoundFile SOUND_EFFECTS[] = {
    // name          file                      volume        loops
    {"success",      "audio/success.mp3",      FULL_VOLUME,  false},
    {"victory",      "audio/victory.mp3",      FULL_VOLUME,  false},
    {"lose",         "audio/lose.mp3",         FULL_VOLUME,  false},
    {"dolphinspeak", "audio/dolphinspeak.mp3", QUIET_VOLUME, false},
    {"peng",         "audio/peng.mp3",         QUIET_VOLUME, true},
};

// The row of an effect by its name; a name with no row does not compile where the answer is
// needed at compile time (constexpr), and throws otherwise.
constexpr const SoundFile& soundEffect(std::string_view name)
{
    for (const SoundFile& effect : SOUND_EFFECTS) {
        if (name == effect.name) return effect;
    }
    throw std::out_of_range("no sound effect of that name");
}
