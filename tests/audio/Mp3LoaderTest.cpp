/*
 * Checks that the MP3 loader registered with Allegro decodes every effect in the sound table to
 * 16-bit, 44.1 kHz samples of the intended length. It also checks that the looped alarm has no
 * encoder delay or padding, and that loading through an ALLEGRO_FILE gives the same data as
 * loading by name. Broken files must give no sample, and a truncated file must decode its first
 * part. SetUp starts the library, installs audio and registers the loader before every test, and
 * TearDown uninstalls audio.
 */
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "audio/AudioTestSupport.h"
#include "audio/Mp3Loader.h"
#include "audio/SoundTable.h"

using namespace testsupport;

namespace {

class Mp3Loader : public ::testing::Test {
protected:
    void SetUp() override
    {
        startAudioLibrary();
        // A failed ASSERT here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(al_install_audio());
        ASSERT_TRUE(registerMp3Loader());
    }
    void TearDown() override { al_uninstall_audio(); }
};

// Returns the largest absolute 16-bit value between from and to seconds, scaled to 0..1, reading
// every channel of the interleaved frames. For example, 0.0 to 0.008 s at 44100 Hz in stereo reads
// frames 0 to 352, which are samples 0 to 704. The start is clamped at 0 and the end at the sample
// length.
float peakOf(ALLEGRO_SAMPLE* sample, double from, double to)
{
    const int16_t* pcm = static_cast<const int16_t*>(al_get_sample_data(sample));
    const unsigned rate = al_get_sample_frequency(sample);
    const unsigned length = al_get_sample_length(sample);
    const unsigned channels = al_get_channel_count(al_get_sample_channels(sample));
    const unsigned a = static_cast<unsigned>(std::max(0.0, from) * rate);
    const unsigned b = std::min(length, static_cast<unsigned>(to * rate));
    float best = 0;
    for (unsigned i = a * channels; i < b * channels; ++i) {
        best = std::max(best, std::fabs(pcm[i] / 32768.0f));
    }
    return best;
}

// Allowed length, in seconds, of the effect called name. An entry with a null name ends the table
// and holds the range for any effect not named.
struct EffectLength {
    const char* name;
    double shortest;  // seconds
    double longest;
};

}  // namespace

// Every effect of the table decodes, and its length is what its moment in the game needs: a
// jingle, a fanfare, a fall... An effect not named below is at least not a click nor a song.
TEST_F(Mp3Loader, EveryEffectDecodesToItsIntendedLength)
{
    const EffectLength intended[] = {
        {"success", 1.0, 2.0},      {"victory", 3.0, 6.0}, {"lose", 1.5, 3.0},
        {"dolphinspeak", 1.0, 2.0}, {"peng", 1.0, 2.0},    {nullptr, 0.5, 6.0},
    };
    for (const EffectLength& c : intended) {
        // Skips the sentinel and checks that each named effect is found in the table.
        if (!c.name) continue;
        EXPECT_NO_THROW(soundEffect(c.name)) << c.name << " is not in the table";
    }
    for (const SoundFile& effect : SOUND_EFFECTS) {
        SCOPED_TRACE(effect.file);
        // Stops at the matching name or at the null sentinel, so an unnamed effect gets the 0.5 to
        // 6 s range.
        const EffectLength* length = intended;
        while (length->name && std::string(length->name) != effect.name) ++length;
        ALLEGRO_SAMPLE* sample = al_load_sample(runFile(effect.file).c_str());
        ASSERT_NE(sample, nullptr);
        const double seconds =
            static_cast<double>(al_get_sample_length(sample)) / al_get_sample_frequency(sample);
        EXPECT_GE(seconds, length->shortest);
        EXPECT_LE(seconds, length->longest);
        EXPECT_EQ(al_get_sample_depth(sample), ALLEGRO_AUDIO_DEPTH_INT16);
        EXPECT_EQ(al_get_sample_frequency(sample), 44100u);
        // Not silence, and not clipped either.
        const float peak = peakOf(sample, 0, seconds);
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 0.999f);
        al_destroy_sample(sample);
    }
}

// The alarm loops: its two calls sit 0.75 s apart, so the loop must be exactly 1.5 s long and
// quiet at both ends. A decoder that keeps the encoder's delay and padding (1105 samples here)
// would make the rhythm stumble and the seam click.
TEST_F(Mp3Loader, AlarmLoopIsGaplessAndQuietAtTheSeam)
{
    ALLEGRO_SAMPLE* sample = al_load_sample(runFile(soundEffect("peng").file).c_str());
    ASSERT_NE(sample, nullptr);
    // 1.5 s at 44100 Hz is 66150 frames, with no delay or padding frames left in.
    EXPECT_EQ(al_get_sample_length(sample), 66150u);
    // The first 8 ms and the last 50 ms must be near silent, and the two calls must sound inside
    // 0.05 to 0.3 s and 0.8 to 1.05 s.
    EXPECT_LT(peakOf(sample, 0.0, 0.008), 0.02f);
    EXPECT_LT(peakOf(sample, 1.45, 1.5), 0.02f);
    EXPECT_GT(peakOf(sample, 0.05, 0.3), 0.5f);
    EXPECT_GT(peakOf(sample, 0.8, 1.05), 0.5f);
    al_destroy_sample(sample);
}

TEST_F(Mp3Loader, ReadsThroughAnAllegroFileToo)
{
    const std::string lose = runFile(soundEffect("lose").file);
    ALLEGRO_SAMPLE* byName = al_load_sample(lose.c_str());
    ALLEGRO_FILE* file = al_fopen(lose.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // A file handle carries no name, so the extension given here chooses the loader.
    ALLEGRO_SAMPLE* byFile = al_load_sample_f(file, ".mp3");
    al_fclose(file);
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(al_get_sample_length(byFile), al_get_sample_length(byName));
    EXPECT_EQ(0, std::memcmp(al_get_sample_data(byFile), al_get_sample_data(byName),
                             al_get_sample_length(byName) * 2));
    al_destroy_sample(byName);
    al_destroy_sample(byFile);
}

TEST_F(Mp3Loader, BrokenFilesGiveNoSampleAndNoCrash)
{
    TempWorkFolder dir("audio");
    const std::string real = readFile(runFile(soundEffect("success").file));
    // Only a real MP3 of some size makes the 40-byte prefix below a true header fragment.
    ASSERT_GT(real.size(), 4000u);
    struct Broken {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.mp3", ""},
        {"text.mp3", "this is not a sound at all\n"},
        {"zeros.mp3", std::string(8192, '\0')},
        {"header-only.mp3", real.substr(0, 40)},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        ALLEGRO_SAMPLE* sample = al_load_sample(c.name);
        EXPECT_EQ(sample, nullptr);
        if (sample) al_destroy_sample(sample);
    }
    // A file that does not exist gives null in the same way.
    EXPECT_EQ(al_load_sample("missing.mp3"), nullptr);
}

// A file cut short (a copy that stopped half-way) decodes to what is there.
TEST_F(Mp3Loader, TruncatedFileDecodesItsFirstPart)
{
    TempWorkFolder dir("audio");
    const std::string victory = runFile(soundEffect("victory").file);
    const std::string real = readFile(victory);
    // Half the bytes should decode to roughly half the frames, so the ratio below must fall
    // between 0.4 and 0.6.
    writeFile("half.mp3", real.substr(0, real.size() / 2));
    ALLEGRO_SAMPLE* whole = al_load_sample(victory.c_str());
    ALLEGRO_SAMPLE* half = al_load_sample("half.mp3");
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(half, nullptr);
    const double ratio =
        static_cast<double>(al_get_sample_length(half)) / al_get_sample_length(whole);
    EXPECT_GT(ratio, 0.4);
    EXPECT_LT(ratio, 0.6);
    al_destroy_sample(whole);
    al_destroy_sample(half);
}
