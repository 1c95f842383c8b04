#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "audio/AudioTestSupport.h"
#include "audio/SoundEngine.h"
#include "audio/SoundTable.h"

using namespace testsupport;

namespace {

// Sounds of each kind the engine plays: a streamed module, a looped sample, one-shot samples.
const char* const kModule = MUSIC.file;
const char* const kLoop = soundEffect("peng").file;
const char* const kJingle = soundEffect("success").file;
const char* const kFall = soundEffect("lose").file;
const char* const kFanfare = soundEffect("victory").file;

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        startAudioLibrary();
        dir.reset(new TempWorkFolder("audio", kRunAudio));
        std::string why;
        engine = SoundEngine::create(&why);
        ASSERT_NE(engine, nullptr) << why;
    }
    void TearDown() override
    {
        delete engine;
        dir.reset();
    }

    std::unique_ptr<TempWorkFolder> dir;
    SoundEngine* engine = nullptr;
};

}  // namespace

// The music's whole life in the game: loaded paused, played, paused during an alarm, resumed,
// rewound for a new game, paused or not.
TEST_F(Engine, MusicPositionFollowsPauseResumeAndRewind)
{
    SoundHandle* music = engine->play2D(kModule, true, true, true);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPaused());

    sleepSeconds(0.4);
    EXPECT_EQ(music->playPosition(), 0.0) << "started paused, yet it moved";

    music->setIsPaused(false);
    sleepSeconds(0.6);
    const double played = music->playPosition();
    EXPECT_GT(played, 0.2);

    music->setIsPaused(true);
    const double pausedAt = music->playPosition();
    sleepSeconds(0.5);
    EXPECT_NEAR(music->playPosition(), pausedAt, 0.05) << "moved while paused";

    music->setIsPaused(false);
    sleepSeconds(0.5);
    const double resumed = music->playPosition();
    EXPECT_GT(resumed, pausedAt + 0.2) << "did not continue from where it was paused";
    EXPECT_LT(resumed, pausedAt + 2.0);

    music->setPlayPosition(0);
    EXPECT_LT(music->playPosition(), 0.3) << "rewound while playing";

    sleepSeconds(0.5);
    music->setIsPaused(true);
    music->setPlayPosition(0);
    sleepSeconds(0.3);
    EXPECT_LT(music->playPosition(), 0.05) << "rewound while paused";
    EXPECT_TRUE(music->isPaused());
}

// A looped sound runs past its end and starts over (its position wraps, it does not grow);
// a one-shot stops at its end.
TEST_F(Engine, LoopedSoundsPlayOnPastTheirEndOneShotsStop)
{
    struct Case {
        const char* file;
        bool looped;
    } cases[] = {
        {kModule, true},
        {kLoop, true},
        {kJingle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SoundHandle* sound = engine->play2D(c.file, c.looped, true, true);
        ASSERT_NE(sound, nullptr);
        const double length = sound->length();
        ASSERT_GT(length, 1.0);
        const double from = length - 0.4;
        sound->setPlayPosition(from);
        sound->setIsPaused(false);
        sleepSeconds(1.4);
        if (c.looped) {
            EXPECT_FALSE(sound->isFinished());
            EXPECT_LT(sound->playPosition(), from) << "did not wrap round";
        } else {
            EXPECT_TRUE(sound->isFinished());
        }
        sound->setIsPaused(true);
        sound->drop();
    }
}

TEST_F(Engine, HandleComesBackWhenTheGameCanUseIt)
{
    struct Case {
        bool track;
        bool startPaused;
        bool handle;
    } cases[] = {
        {false, false, false},  // fire and forget
        {true, false, true},
        {false, true, true},    // started paused: the game must be able to start it
        {true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "track " << c.track << " paused " << c.startPaused);
        SoundHandle* sound = engine->play2D(kJingle, false, c.startPaused, c.track);
        EXPECT_EQ(sound != nullptr, c.handle);
        if (sound) {
            EXPECT_EQ(sound->isPaused(), c.startPaused);
            sound->setIsPaused(true);
            sound->drop();
        }
    }
}

// Sounds live while somebody can hear them or still holds them; then the engine frees them.
TEST_F(Engine, SoundsAreFreedOnceNobodyCanHearOrReachThem)
{
    EXPECT_EQ(engine->liveSounds(), 0);

    engine->play2D(kJingle, false, false, false);
    EXPECT_EQ(engine->liveSounds(), 1) << "a one-shot plays to its end";
    sleepSeconds(2.0);
    EXPECT_EQ(engine->liveSounds(), 0) << "a finished one-shot lingers";

    SoundHandle* paused = engine->play2D(kFall, false, true, true);
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(engine->liveSounds(), 1);
    paused->drop();
    EXPECT_EQ(engine->liveSounds(), 0) << "a paused sound let go can never be heard again";

    SoundHandle* loop = engine->play2D(kLoop, true, false, true);
    ASSERT_NE(loop, nullptr);
    loop->drop();
    sleepSeconds(2.0);
    EXPECT_EQ(engine->liveSounds(), 1) << "a playing loop let go plays on";
}

TEST_F(Engine, VolumesAreKept)
{
    engine->setSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(engine->soundVolume(), 0.5f);
    SoundHandle* sound = engine->play2D(kLoop, true, true, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->volume(), 1.0f) << "a new sound starts at full volume";
    sound->setVolume(0.25f);
    EXPECT_FLOAT_EQ(sound->volume(), 0.25f);
}

// A file that cannot be played is silent, says so once in the log, and never gives a handle.
TEST_F(Engine, UnplayableFilesAreSilentAndLoggedOnce)
{
    writeFile("audio/garbage.mp3", "not an mp3 at all");
    writeFile("audio/garbage.mod", std::string(3000, 'x'));
    const char* files[] = {"audio/none.mp3", "audio/none.mod", "audio/garbage.mp3",
                           "audio/garbage.mod"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const size_t before = dir->logLines().size();
        EXPECT_EQ(engine->play2D(file, true, true, true), nullptr);
        EXPECT_EQ(engine->play2D(file, false, false, false), nullptr);
        const std::vector<std::string> lines = dir->logLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find(file), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find("silent"), std::string::npos) << lines.back();
        EXPECT_EQ(lines.back().rfind("Log:  ", 0), 0u) << "an information line, not a fatal one";
    }
    EXPECT_EQ(engine->liveSounds(), 0);
}

// Deleting the engine with sounds of every kind alive frees them and the output, so audio can
// start again from scratch.
TEST_F(Engine, DeletingTheEngineWithSoundsAliveLeavesAudioClean)
{
    SoundHandle* music = engine->play2D(kModule, true, false, true);
    SoundHandle* loop = engine->play2D(kLoop, true, false, true);
    engine->play2D(kFanfare, false, false, false);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(engine->liveSounds(), 3);
    delete engine;
    engine = nullptr;

    // Audio is uninstalled with it, and a new engine starts clean.
    EXPECT_FALSE(al_is_audio_installed());
    std::string why;
    engine = SoundEngine::create(&why);
    ASSERT_NE(engine, nullptr) << why;
    EXPECT_EQ(engine->liveSounds(), 0);
}

// Preloaded effects are decoded before their first play: it plays from memory even when the
// file is gone by then. Files that are no sample (a module, garbage, a missing one) are left to
// play2D, which streams the module and logs the others once, as without preloading.
TEST_F(Engine, PreloadedEffectsAreDecodedBeforeTheirFirstPlay)
{
    writeFile("audio/garbage.mp3", "not an mp3 at all");
    engine->preload({kFall, kLoop, kModule, "audio/garbage.mp3", "audio/none.mp3"});
    engine->finishPreload();
    ASSERT_EQ(std::remove(kFall), 0);
    ASSERT_EQ(std::remove(kLoop), 0);
    SoundHandle* lose = engine->play2D(kFall, false, true, true);
    SoundHandle* loop = engine->play2D(kLoop, true, true, true);
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_GT(lose->length(), 0.1);

    SoundHandle* music = engine->play2D(kModule, true, true, true);
    ASSERT_NE(music, nullptr);
    EXPECT_GT(music->length(), 1.0);
    const size_t before = dir->logLines().size();
    EXPECT_EQ(engine->play2D("audio/garbage.mp3", false, false, false), nullptr);
    EXPECT_EQ(engine->play2D("audio/none.mp3", false, false, false), nullptr);
    EXPECT_EQ(dir->logLines().size(), before + 2);
}
