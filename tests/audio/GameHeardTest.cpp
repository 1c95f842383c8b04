// The whole game, heard: its pause and its Escape, through the keys, with OpenAL Soft's wave
// writer standing in for the sound card as in CaptureTest. The game runs in a child process
// under the test's display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/SoundMusic.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/ChildProcess.h"
#include "support/GameHarness.h"
#include "support/PlayScript.h"

using namespace testsupport;

namespace {

// Runs `test` again as the child `role`, its output recorded into a WAV in this folder. The
// paths are whole: the game works in a folder of its own.
void hearGameInChild(const std::string& test, const std::string& role, Wav* wav)
{
    const std::string here = std::filesystem::current_path().string();
    writeFile("alsoft.conf", "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                             "dither = false\n[wave]\nfile = " + here + "/heard.wav\n");
    const ChildResult child = runSelf(
        test, role, {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", here + "/alsoft.conf"}}, 90.0);
    ASSERT_FALSE(child.timedOut) << "the child hung";
    ASSERT_TRUE(child.exited);
    ASSERT_EQ(child.status, 0) << "the child's checks failed";
    ASSERT_TRUE(readWav("heard.wav", wav)) << "no WAV recorded";
    ASSERT_EQ(wav->channels, 2);
}

void press(GameHarness& game, int key)
{
    game.keyDown(key);
    game.keyUp(key);
}

}  // namespace

// A fall's lose effect lasts 2.4 s: left for the title half a second into it, nothing more is
// heard, neither the effect nor the music.
TEST(Heard, EscapeStopsTheEffectsOfTheGameLeft)
{
    const double escapeAfter = 0.5, listenAfter = 2.6;
    if (childRole() == "escape") {
        startAudioLibrary();
        GameHarness game;
        choosePlay();
        sleepSeconds(0.5);
        gSoundMusic->playLose();
        sleepSeconds(escapeAfter);
        press(game, ALLEGRO_KEY_ESCAPE);
        EXPECT_EQ(gameState, STATE_START_SCREEN);
        sleepSeconds(listenAfter);
        return;
    }
    TempWorkFolder dir("heard");
    Wav wav;
    hearGameInChild("Heard.EscapeStopsTheEffectsOfTheGameLeft", "escape", &wav);
    const double end = wav.seconds();
    ASSERT_GT(end, listenAfter + escapeAfter);
    EXPECT_GT(wav.peak(0, end - listenAfter), 0.1f) << "the game was not heard before Escape";
    // The effect would sound until 1.9 s after Escape.
    EXPECT_EQ(wav.peak(end - listenAfter + 0.3, end), 0.0f) << "heard after Escape";
}

// The pause silences the game at once, and P again goes on with the music from where it was
// heard to stop. The tune is first heard from its start as the reference, then from its start
// again (Escape, Play) with the pause in it.
TEST(Heard, ThePauseSilencesTheGameAndItGoesOnWhereItStopped)
{
    const double referenceFor = 3.5, titleFor = 0.7, playFor = 2.0, pauseFor = 1.0;
    if (childRole() == "pause") {
        startAudioLibrary();
        GameHarness game;
        choosePlay();
        sleepSeconds(referenceFor);
        press(game, ALLEGRO_KEY_ESCAPE);
        sleepSeconds(titleFor);
        choosePlay();
        sleepSeconds(playFor);
        press(game, ALLEGRO_KEY_P);
        EXPECT_TRUE(gSystem->paused);
        sleepSeconds(pauseFor);
        press(game, ALLEGRO_KEY_P);
        sleepSeconds(1.0);
        return;
    }
    TempWorkFolder dir("heard");
    Wav wav;
    hearGameInChild("Heard.ThePauseSilencesTheGameAndItGoesOnWhereItStopped", "pause", &wav);
    const long rate = wav.rate;
    const long frames = static_cast<long>(wav.samples.size() / wav.channels);
    long referenceStart = 0;
    while (referenceStart < frames && silentAt(wav, referenceStart)) ++referenceStart;
    ASSERT_LT(referenceStart, frames) << "nothing heard";

    const auto [title, titleLength] =
        longestSilence(wav, referenceStart + static_cast<long>((referenceFor - 0.3) * rate),
                       std::min(frames, referenceStart + static_cast<long>((referenceFor + titleFor + 0.5) * rate)));
    ASSERT_GE(titleLength, 0.4 * rate) << "no silence on the title";
    const long replayStart = title + titleLength;
    const auto [gap, gapLength] =
        longestSilence(wav, replayStart + rate,
                       std::min(frames, replayStart + static_cast<long>((playFor + pauseFor + 0.5) * rate)));
    ASSERT_GE(gapLength, 0.7 * rate) << "no pause heard";
    EXPECT_LE(gapLength, (pauseFor + 0.15) * rate);
    ASSERT_GT(frames, gap + gapLength + rate / 2) << "nothing heard after the pause";

    // The last sound before the pause and the first after it, found in the reference.
    const long piece = 1024, slack = static_cast<long>(0.4 * rate);
    const long before = gap - piece, shift = replayStart - referenceStart;
    const auto [stoppedAt, stopFit] =
        bestFit(wav, before, piece, before - shift - slack, before - shift + slack);
    ASSERT_LT(stopFit, 0.05) << "the music before the pause is not the tune";
    const long stopped = stoppedAt + piece;
    const auto [resumedAt, resumeFit] =
        bestFit(wav, gap + gapLength, piece, stopped - slack, stopped + slack);
    ASSERT_LT(resumeFit, 0.05) << "the music after the pause is not the tune";
    const double skipped = static_cast<double>(resumedAt - stopped) / rate;
    EXPECT_NEAR(skipped, 0.0, 0.005) << "the music skipped " << skipped << " s at the resume";
}
