// What was actually heard: OpenAL Soft's wave writer stands in for the sound card and records
// the game's output to a WAV file. OpenAL reads its choice of output once per process, so the
// game's part runs in a fresh child process (in the same working directory) and the test reads
// the file afterwards.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEngine.h"
#include "audio/SoundMusic.h"
#include "audio/SoundTable.h"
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

// What is heard is the engine volume times the group's volume times the sound's own: halving
// any one halves the level of the same effect.
TEST(Heard, EngineGroupAndSoundVolumesMultiply)
{
    struct Segment {
        float engineVolume;
        float groupVolume;
        float soundVolume;
    };
    const Segment segments[] = {
        {0.5f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {0.25f, 1.0f, 1.0f}, {0.25f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    const double spacing = 2.0;  // the success jingle lasts 1.5 s
    if (childRole() == "volumes") {
        startAudioLibrary();
        std::string why;
        SoundEngine* engine = SoundEngine::create(&why);
        ASSERT_NE(engine, nullptr) << why;
        for (const Segment& s : segments) {
            sleepSeconds(0.3);
            engine->setSoundVolume(s.engineVolume);
            engine->setGroupVolume(SoundGroup::Effects, s.groupVolume);
            SoundHandle* sound = engine->play2D(runFile(soundEffect("success").file).c_str(), false, true, true);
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
    captureInChild("Heard.EngineGroupAndSoundVolumesMultiply", "volumes", &wav);
    const float loudest = wav.peak(0.0, spacing);
    ASSERT_GT(loudest, 0.05f);
    auto share = [](const Segment& s) { return s.engineVolume * s.groupVolume * s.soundVolume; };
    for (size_t i = 1; i < std::size(segments); ++i) {
        SCOPED_TRACE(i);
        const float expected = share(segments[i]) / share(segments[0]);
        const float heard = wav.peak(spacing * i, spacing * (i + 1)) / loudest;
        EXPECT_NEAR(heard, expected, 0.1f * expected);
    }
}

// The player's volumes as heard: the music (from its start each time) and then an effect, each
// at 10, 5 and 0. The lower level is heard at its share of the top one, and 0 is silence.
TEST(Heard, TheMusicAndTheEffectsAtTheirVolumes)
{
    const int levels[] = {VOLUME_LEVELS, 5, 0};
    const double spacing = 2.0, lead = 0.3, musicFor = 1.4;
    if (childRole() == "levels") {
        startAudioLibrary();
        _SoundMusic sound;
        ASSERT_NE(sound.music, nullptr);
        sound.engine->finishPreload();
        for (int level : levels) {
            sleepSeconds(lead);
            sound.setMusicVolume(level);
            sound.rewindMusic();
            sound.resumeMusic();
            sleepSeconds(musicFor);
            sound.pauseMusic();
            sleepSeconds(spacing - lead - musicFor);
        }
        for (int level : levels) {
            sleepSeconds(lead);
            sound.setEffectsVolume(level);
            sound.playSuccess();
            sleepSeconds(spacing - lead);
        }
        return;
    }
    TempWorkFolder dir("audio", kRunAudio);
    Wav wav;
    captureInChild("Heard.TheMusicAndTheEffectsAtTheirVolumes", "levels", &wav);
    // The output starts a little late: the slices are taken from where the first sound began.
    const double start = wav.onset(0.0f) - lead;
    ASSERT_GE(start, -lead);
    ASSERT_GE(wav.seconds(), start + spacing * 2 * std::size(levels) - 0.5);
    const char* const groups[] = {"music", "effect"};
    for (size_t group = 0; group < std::size(groups); ++group) {
        auto heardAt = [&](size_t i) {
            const double from = start + spacing * (group * std::size(levels) + i);
            return wav.peak(from, from + spacing);
        };
        const float top = heardAt(0);
        ASSERT_GT(top, 0.02f) << "no " << groups[group] << " heard at the top level";
        for (size_t i = 1; i < std::size(levels); ++i) {
            SCOPED_TRACE(std::string(groups[group]) + " at " + std::to_string(levels[i]));
            const float expected = volumeGain(levels[i]);
            if (expected == 0.0f) EXPECT_EQ(heardAt(i), 0.0f);
            else EXPECT_NEAR(heardAt(i) / top, expected, 0.1f * expected);
        }
    }
}

// Sound off over lowered volumes and on again: the effect comes back at the lowered level, not
// at the top one, and nothing is heard while sound is off.
TEST(Heard, SoundOffAndOnKeepsALoweredVolume)
{
    const int lowered = 4;
    const double spacing = 2.0, lead = 0.3;
    if (childRole() == "mute-lowered") {
        startAudioLibrary();
        _SoundMusic sound;
        ASSERT_NE(sound.engine, nullptr);
        sound.engine->finishPreload();
        // The top level, for reference; then lowered, off, on again.
        for (int step = 0; step < 4; ++step) {
            sleepSeconds(lead);
            if (step == 1) sound.setEffectsVolume(lowered);
            if (step == 2) sound.setMuted(true);
            if (step == 3) sound.setMuted(false);
            sound.playSuccess();
            sleepSeconds(spacing - lead);
        }
        EXPECT_EQ(sound.effectsVolume(), lowered);
        return;
    }
    TempWorkFolder dir("audio", kRunAudio);
    Wav wav;
    captureInChild("Heard.SoundOffAndOnKeepsALoweredVolume", "mute-lowered", &wav);
    const double start = wav.onset(0.0f) - lead;
    ASSERT_GE(wav.seconds(), start + 4 * spacing - 0.5);
    auto heardAt = [&](int step) { return wav.peak(start + spacing * step, start + spacing * (step + 1)); };
    const float top = heardAt(0);
    ASSERT_GT(top, 0.05f);
    EXPECT_NEAR(heardAt(1) / top, volumeGain(lowered), 0.1f * volumeGain(lowered));
    EXPECT_EQ(heardAt(2), 0.0f) << "heard while sound was off";
    EXPECT_NEAR(heardAt(3) / top, volumeGain(lowered), 0.1f * volumeGain(lowered))
        << "sound on again did not keep the lowered volume";
}

// A pause in the music is heard to stop at some point of the tune, and the resume goes on from
// that very point. The tune is first heard straight through from its start as the reference;
// then it is rewound, played, paused and resumed, and the last sound before the pause and the
// first after it are found in the reference. The rewound tune starts with the tune's start,
// not with what had been decoded ahead before the rewind.
TEST(Heard, TheMusicResumesWhereItWasHeardToStop)
{
    const double referenceAt = 0.3, referenceFor = 3.5;
    const double playAt = referenceAt + referenceFor + 0.7, playFor = 2.0, pauseFor = 1.0;
    if (childRole() == "resume") {
        startAudioLibrary();
        _SoundMusic sound;
        ASSERT_NE(sound.music, nullptr);
        sleepSeconds(referenceAt);
        sound.resumeMusic();
        sleepSeconds(referenceFor);
        sound.pauseMusic();
        sound.rewindMusic();
        sleepSeconds(playAt - referenceAt - referenceFor);
        sound.resumeMusic();
        sleepSeconds(playFor);
        sound.pauseMusic();
        sleepSeconds(pauseFor);
        sound.resumeMusic();
        sleepSeconds(1.0);
        return;
    }
    TempWorkFolder dir("audio", kRunAudio);
    Wav wav;
    captureInChild("Heard.TheMusicResumesWhereItWasHeardToStop", "resume", &wav);
    const long rate = wav.rate;
    ASSERT_GE(wav.seconds(), playAt + playFor + pauseFor + 0.5);

    // The output starts late by a little; every time below is taken from what was heard. The
    // tune is heard from its start twice: first straight through, then after the rewind, once
    // the silence between the two is over.
    auto firstSound = [&wav](long from) {
        for (long i = from; i < static_cast<long>(wav.samples.size() / wav.channels); ++i)
            for (int c = 0; c < wav.channels; ++c)
                if (wav.samples[static_cast<size_t>(i) * wav.channels + c] != 0.0f) return i;
        return -1L;
    };
    const long referenceStart = firstSound(0);
    ASSERT_GT(referenceStart, 0);
    const auto [between, betweenLength] =
        longestSilence(wav, referenceStart + static_cast<long>((referenceFor - 0.3) * rate),
                       referenceStart + static_cast<long>((playAt - referenceAt + 0.3) * rate));
    ASSERT_GE(betweenLength, 0.4 * rate) << "no silence after the first playing";
    const long replayStart = between + betweenLength;
    const auto [replayedAt, replayFit] = bestFit(wav, replayStart, 1024,
                                                 referenceStart - rate / 10, referenceStart + rate / 10);
    EXPECT_LT(replayFit, 0.05) << "the rewound music does not begin like the tune";
    EXPECT_NEAR(static_cast<double>(replayedAt - referenceStart) / rate, 0.0, 0.005);

    // The pause: the longest silence well inside the second playing.
    const auto [gapStart, gapLength] =
        longestSilence(wav, replayStart + rate, replayStart + static_cast<long>((playFor + pauseFor + 0.4) * rate));
    ASSERT_GE(gapLength, 0.6 * rate) << "no pause heard";
    EXPECT_LE(gapLength, (pauseFor + 0.1) * rate);
    const long gapEnd = gapStart + gapLength;

    // The last sound before the pause, found in the reference near the same point of the tune.
    const long piece = 1024;
    const long before = gapStart - piece;
    const long shift = replayStart - referenceStart;
    const long slack = static_cast<long>(0.4 * rate);
    const auto [stoppedAt, stopFit] =
        bestFit(wav, before, piece, before - shift - slack, before - shift + slack);
    ASSERT_LT(stopFit, 0.05) << "the music before the pause is not the tune";
    const long stopped = stoppedAt + piece;  // in the reference: the first frame not heard

    // The first sound after the pause, found in the reference around that point.
    const auto [resumedAt, resumeFit] =
        bestFit(wav, gapEnd, piece, stopped - slack, stopped + slack);
    ASSERT_LT(resumeFit, 0.05) << "the music after the pause is not the tune";
    const double skipped = static_cast<double>(resumedAt - stopped) / rate;
    EXPECT_NEAR(skipped, 0.0, 0.005) << "the music skipped " << skipped << " s at the resume";
}

// M's switch: while sound is off neither the music nor an effect is heard; switched on again,
// the music goes on at its own level, the engine's volume kept. (The recording's clock runs
// ahead of the child's sleeps, so the silence is found in it, not placed by the clock.)
TEST(Heard, MutedMeansNothingHeardUntilSoundIsOnAgain)
{
    const double part = 1.5;
    if (childRole() == "mute") {
        startAudioLibrary();
        _SoundMusic sound;
        ASSERT_NE(sound.engine, nullptr);
        sound.engine->finishPreload();
        sound.resumeMusic();
        sleepSeconds(part);
        sound.setMuted(true);
        EXPECT_TRUE(sound.isMuted());
        sound.playSuccess();
        sleepSeconds(part);
        sound.setMuted(false);
        EXPECT_FALSE(sound.isMuted());
        EXPECT_EQ(sound.engine->soundVolume(), 0.5f) << "the engine's volume was not kept";
        sleepSeconds(part);
        return;
    }
    TempWorkFolder dir("audio", kRunAudio);
    Wav wav;
    captureInChild("Heard.MutedMeansNothingHeardUntilSoundIsOnAgain", "mute", &wav);
    // The longest stretch of slices in which nothing at all is heard.
    const double slice = 0.05;
    double start = 0, longest = 0, runStart = -1;
    for (double t = 0.2; t + slice <= wav.seconds(); t += slice) {
        if (wav.peak(t, t + slice) == 0.0f) {
            if (runStart < 0) runStart = t;
            if (t + slice - runStart > longest) longest = t + slice - (start = runStart);
        } else {
            runStart = -1;
        }
    }
    EXPECT_GE(longest, part - 0.3) << "sound off did not silence the music and the effect";
    EXPECT_LE(longest, 2 * part) << "silent for longer than sound was off";
    const float before = wav.peak(0.0, start);
    EXPECT_GT(before, 0.01f) << "no music before the sound was switched off";
    EXPECT_GT(wav.peak(start + longest, wav.seconds()), 0.5f * before)
        << "the music did not come back at its level";
}
