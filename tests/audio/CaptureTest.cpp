// What was actually heard: OpenAL Soft's wave writer stands in for the sound card and records
// the game's output to a WAV file. OpenAL reads its choice of output once per process, so the
// game's part runs in a fresh child process (in the same working directory) and the test reads
// the file afterwards.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEngine.h"
#include "audio/SoundMusic.h"
#include "support/ChildProcess.h"

using namespace testsupport;

namespace {

const char* const kWav = "heard.wav";

// Runs `test` again as the child `role`, with the wave writer recording into kWav.
void captureInChild(const std::string& test, const std::string& role, Wav* wav)
{
    writeFile("alsoft.conf", std::string("[general]\nchannels = stereo\nsample-type = int16\n"
                                         "frequency = 44100\ndither = false\n[wave]\nfile = ") +
                                 kWav + "\n");
    const ChildResult child =
        runSelf(test, role, {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", "alsoft.conf"}}, 60.0);
    ASSERT_FALSE(child.timedOut) << "the child hung";
    ASSERT_TRUE(child.exited);
    ASSERT_EQ(child.status, 0) << "the child's checks failed";
    ASSERT_TRUE(readWav(kWav, wav)) << "no WAV recorded";
    ASSERT_EQ(wav->rate, 44100);
    ASSERT_EQ(wav->channels, 2);
}

}  // namespace

// The start screen is silent (the music is loaded paused); the success jingle is heard from
// the moment it is played.
TEST(Heard, SilenceUntilAnEffectIsPlayedThenSound)
{
    const double playAt = 0.6;
    if (childRole() == "effect") {
        startAudioLibrary();
        _SoundMusic sound;
        ASSERT_NE(sound.engine, nullptr);
        sleepSeconds(playAt);
        sound.playSuccess();
        sleepSeconds(1.6);
        return;  // the destructor closes the output, which completes the file
    }
    TempWorkFolder dir("audio", kRunAudio);
    Wav wav;
    captureInChild("Heard.SilenceUntilAnEffectIsPlayedThenSound", "effect", &wav);
    ASSERT_GE(wav.seconds(), playAt + 1.0);
    EXPECT_EQ(wav.peak(0.0, playAt - 0.1), 0.0f) << "something was heard before the effect";
    const double onset = wav.onset(0.01f);
    EXPECT_GE(onset, playAt - 0.05);
    EXPECT_LE(onset, playAt + 0.5) << "the effect came late or not at all";
    EXPECT_GT(wav.peak(onset, onset + 1.0), 0.1f);
}

// What is heard is the engine volume times the sound's own volume: halving either halves the
// level of the same effect.
TEST(Heard, EngineAndSoundVolumesMultiply)
{
    struct Segment {
        float engineVolume;
        float soundVolume;
    };
    const Segment segments[] = {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.25f, 1.0f}, {0.25f, 0.5f}};
    const double spacing = 2.0;  // success.mp3 lasts 1.5 s
    if (childRole() == "volumes") {
        startAudioLibrary();
        std::string why;
        SoundEngine* engine = SoundEngine::create(&why);
        ASSERT_NE(engine, nullptr) << why;
        for (const Segment& s : segments) {
            sleepSeconds(0.3);
            engine->setSoundVolume(s.engineVolume);
            SoundHandle* sound = engine->play2D(runAudio("success.mp3").c_str(), false, true, true);
            ASSERT_NE(sound, nullptr);
            sound->setVolume(s.soundVolume);
            sound->setIsPaused(false);
            sound->drop();
            sleepSeconds(spacing - 0.3);
        }
        delete engine;
        return;
    }
    TempWorkFolder dir("audio", kRunAudio);
    Wav wav;
    captureInChild("Heard.EngineAndSoundVolumesMultiply", "volumes", &wav);
    const float loudest = wav.peak(0.0, spacing);
    ASSERT_GT(loudest, 0.05f);
    for (size_t i = 1; i < std::size(segments); ++i) {
        SCOPED_TRACE(i);
        const float expected = segments[i].engineVolume * segments[i].soundVolume /
                               (segments[0].engineVolume * segments[0].soundVolume);
        const float heard = wav.peak(spacing * i, spacing * (i + 1)) / loudest;
        EXPECT_NEAR(heard, expected, 0.1f * expected);
    }
}
