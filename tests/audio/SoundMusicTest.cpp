#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEngine.h"
#include "audio/SoundMusic.h"
#include "audio/SoundTable.h"
#include "support/ChildProcess.h"

using namespace testsupport;

namespace {

class SoundMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        startAudioLibrary();
        dir.reset(new TempWorkFolder("audio", withAudio() ? kRunAudio : std::vector<std::string>{}));
        sound.reset(new _SoundMusic());
        sound->callTrace = &trace;
    }
    void TearDown() override
    {
        sound.reset();
        dir.reset();
    }
    virtual bool withAudio() const { return true; }

    std::unique_ptr<TempWorkFolder> dir;
    std::unique_ptr<_SoundMusic> sound;
    std::vector<std::string> trace;
};

class SoundMusicWithoutFiles : public SoundMusic {
protected:
    bool withAudio() const override { return false; }
};

using Operation = std::pair<const char*, std::function<void(_SoundMusic&)>>;

const std::vector<Operation>& everyOperation()
{
    static const std::vector<Operation> ops = {
        {"rewindMusic", [](_SoundMusic& s) { s.rewindMusic(); }},
        {"resumeMusic", [](_SoundMusic& s) { s.resumeMusic(); }},
        {"pauseMusic", [](_SoundMusic& s) { s.pauseMusic(); }},
        {"playPeng", [](_SoundMusic& s) { s.playPeng(); }},
        {"stopPeng", [](_SoundMusic& s) { s.stopPeng(); }},
        {"playSuccess", [](_SoundMusic& s) { s.playSuccess(); }},
        {"playDolphinSpeak", [](_SoundMusic& s) { s.playDolphinSpeak(); }},
        {"playLose", [](_SoundMusic& s) { s.playLose(); }},
        {"playVictory", [](_SoundMusic& s) { s.playVictory(); }},
        {"pauseSounds", [](_SoundMusic& s) { s.pauseSounds(); }},
        {"resumeSounds", [](_SoundMusic& s) { s.resumeSounds(); }},
        {"stopEffects", [](_SoundMusic& s) { s.stopEffects(); }},
        {"stopPeng", [](_SoundMusic& s) { s.stopPeng(); }},
        {"setMusicVolume", [](_SoundMusic& s) { s.setMusicVolume(3); }},
        {"setEffectsVolume", [](_SoundMusic& s) { s.setEffectsVolume(7); }},
        {"playEffectsSample", [](_SoundMusic& s) { s.playEffectsSample(); }},
    };
    return ops;
}

// Runs every operation in turn and checks each one traced its own name, in order.
void expectEveryOperationTraced(_SoundMusic& sound, std::vector<std::string>& trace)
{
    std::vector<std::string> expected;
    for (const Operation& op : everyOperation()) {
        op.second(sound);
        expected.push_back(op.first);
    }
    EXPECT_EQ(trace, expected);
}

}  // namespace

TEST_F(SoundMusic, EveryOperationIsTracedInOrder)
{
    expectEveryOperationTraced(*sound, trace);
}

TEST_F(SoundMusic, StartsWithTheEngineAtHalfAndTheMusicPausedAtHalf)
{
    ASSERT_NE(sound->engine, nullptr);
    ASSERT_NE(sound->music, nullptr);
    EXPECT_FLOAT_EQ(sound->engine->soundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound->music->volume(), 0.5f);
    EXPECT_TRUE(sound->music->isPaused());
    EXPECT_EQ(sound->pengSound, nullptr);
    sleepSeconds(0.3);
    EXPECT_EQ(sound->music->playPosition(), 0.0) << "the start screen must be silent";
}

// 0 is silence, the top level the game's own, and every step between a change a player hears:
// at least 2 dB, never so much that the next level down jumps to near silence.
TEST(VolumeLevels, RunFromSilenceToTheGamesLevelInAudibleSteps)
{
    EXPECT_EQ(volumeGain(0), 0.0f);
    EXPECT_FLOAT_EQ(volumeGain(VOLUME_LEVELS), 1.0f);
    for (int level = 2; level <= VOLUME_LEVELS; ++level) {
        SCOPED_TRACE(level);
        const float stepDb = 20.0f * std::log10(volumeGain(level) / volumeGain(level - 1));
        EXPECT_GE(stepDb, 2.0f);
        EXPECT_LE(stepDb, 6.0f);
    }
    EXPECT_GT(volumeGain(1), 0.0f) << "the lowest level above 0 must still be heard";
}

// Each volume reaches its own group only; a level out of range is taken as the nearest; sound
// off and on again keeps both, on the engine too.
TEST_F(SoundMusic, VolumesGoToTheirOwnGroupAndSurviveSoundOff)
{
    SoundEngine* engine = sound->engine;
    ASSERT_NE(engine, nullptr);
    struct Case {
        int music, effects;
        int heardMusic, heardEffects;
    };
    const Case cases[] = {{10, 10, 10, 10}, {5, 10, 5, 10}, {10, 0, 10, 0},
                          {-3, 14, 0, VOLUME_LEVELS}, {4, 7, 4, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.effects));
        sound->setMusicVolume(c.music);
        sound->setEffectsVolume(c.effects);
        for (bool muted : {true, false}) {
            sound->setMuted(muted);
            EXPECT_EQ(sound->musicVolume(), c.heardMusic);
            EXPECT_EQ(sound->effectsVolume(), c.heardEffects);
            EXPECT_FLOAT_EQ(engine->groupVolume(SoundGroup::Music), volumeGain(c.heardMusic));
            EXPECT_FLOAT_EQ(engine->groupVolume(SoundGroup::Effects), volumeGain(c.heardEffects));
            EXPECT_FLOAT_EQ(engine->soundVolume(), 0.5f);
        }
    }
}

// A game's worth of music calls: play, an alarm, resume where it stopped, victory, play again
// from the very start.
TEST_F(SoundMusic, MusicResumesWhereItStoppedAndPlayStartsItOver)
{
    SoundHandle* music = sound->music;
    ASSERT_NE(music, nullptr);
    sound->rewindMusic();
    sound->resumeMusic();
    sleepSeconds(0.6);
    sound->pauseMusic();
    const double alarmAt = music->playPosition();
    EXPECT_GT(alarmAt, 0.2);
    sleepSeconds(0.4);
    EXPECT_NEAR(music->playPosition(), alarmAt, 0.05);

    sound->resumeMusic();
    sleepSeconds(0.5);
    sound->pauseMusic();
    const double victoryAt = music->playPosition();
    EXPECT_GT(victoryAt, alarmAt + 0.2);

    sound->rewindMusic();
    sound->resumeMusic();
    EXPECT_LT(music->playPosition(), 0.3);
    EXPECT_FALSE(music->isPaused());
}

// Two alarms in one tick used to start two loops and stop only the second.
TEST_F(SoundMusic, ASecondAlarmReplacesTheFirstLoop)
{
    ASSERT_EQ(sound->engine->liveSounds(), 1);  // the music
    sound->playPeng();
    SoundHandle* first = sound->pengSound;
    ASSERT_NE(first, nullptr);
    sound->playPeng();
    ASSERT_NE(sound->pengSound, nullptr);
    EXPECT_EQ(sound->engine->liveSounds(), 2) << "the first loop plays on";
    sound->stopPeng();
    EXPECT_EQ(sound->pengSound, nullptr);
    sleepSeconds(0.2);
    EXPECT_EQ(sound->engine->liveSounds(), 1) << "a loop is still alive after stopPeng";
}

TEST_F(SoundMusic, TheAlarmLoopsUntilStopped)
{
    sound->playPeng();
    SoundHandle* peng = sound->pengSound;
    ASSERT_NE(peng, nullptr);
    EXPECT_FLOAT_EQ(peng->volume(), 0.5f);
    EXPECT_FALSE(peng->isPaused());
    sleepSeconds(peng->length() + 0.5);
    EXPECT_FALSE(peng->isFinished());
    EXPECT_EQ(sound->engine->liveSounds(), 2);
    sound->stopPeng();
    EXPECT_EQ(sound->engine->liveSounds(), 1);
}

// Leaving for the start screen may stop an alarm that is not there: nothing happens.
TEST_F(SoundMusic, StoppingTheAlarmWhenThereIsNoneIsHarmless)
{
    sound->stopPeng();
    sound->playPeng();
    sound->stopPeng();
    sound->stopPeng();
    EXPECT_EQ(sound->pengSound, nullptr);
    EXPECT_EQ(sound->engine->liveSounds(), 1);
}

// The effects play on their own and are freed when done; the game keeps no handle to them.
TEST_F(SoundMusic, EffectsPlayOutAndAreFreed)
{
    sound->playSuccess();
    sound->playDolphinSpeak();
    sound->playLose();
    EXPECT_EQ(sound->engine->liveSounds(), 4);
    sleepSeconds(3.0);  // the longest of the three, the lose effect, lasts 2.4 s
    EXPECT_EQ(sound->engine->liveSounds(), 1);
    sound->playVictory();
    EXPECT_EQ(sound->engine->liveSounds(), 2);
}

// No sound files at all: every operation still works (and is traced), nothing is played, and
// the log says once per file what is silent.
TEST_F(SoundMusicWithoutFiles, EverythingRunsSilentlyAndTheLogSaysWhat)
{
    EXPECT_NE(sound->engine, nullptr);
    EXPECT_EQ(sound->music, nullptr);
    expectEveryOperationTraced(*sound, trace);
    trace.clear();
    expectEveryOperationTraced(*sound, trace);
    EXPECT_EQ(sound->pengSound, nullptr);
    EXPECT_EQ(sound->engine->liveSounds(), 0);

    const std::vector<std::string> lines = dir->logLines();
    std::vector<const char*> files{MUSIC.file};
    for (const SoundFile& effect : SOUND_EFFECTS) files.push_back(effect.file);
    ASSERT_EQ(lines.size(), files.size());
    for (const char* file : files) {
        int mentions = 0;
        for (const std::string& line : lines) mentions += line.find(file) != std::string::npos;
        EXPECT_EQ(mentions, 1) << file;
    }
}

// No sound device at all (OpenAL offered no output): the game runs on silently, says so in one
// line, and every operation is safe. Runs in a process of its own, since OpenAL reads its
// choice of output once per process.
TEST(SoundMusicNoDevice, RunsSilentlyAndSaysSoOnce)
{
    if (childRole() == "no-device") {
        startAudioLibrary();
        TempWorkFolder dir("audio", kRunAudio);
        std::vector<std::string> trace;
        {
            _SoundMusic sound;
            sound.callTrace = &trace;
            EXPECT_EQ(sound.engine, nullptr);
            EXPECT_EQ(sound.music, nullptr);
            expectEveryOperationTraced(sound, trace);
            EXPECT_EQ(sound.pengSound, nullptr);
        }
        const std::vector<std::string> lines = dir.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Log:  ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];
        return;
    }
    const ChildResult child = runSelf("SoundMusicNoDevice.RunsSilentlyAndSaysSoOnce", "no-device",
                                      {{"ALSOFT_DRIVERS", "no-such-output"}}, 20.0);
    EXPECT_FALSE(child.timedOut) << "hung";
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << "the child's checks failed (run it alone to see them)";
}
