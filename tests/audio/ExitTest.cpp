// Allegro can hang in its shut-down at exit while an audio stream is alive. A fatal error
// after the sound object exists leaves through exit() without deleting anything, so it must
// still end at once with its own code. Each case runs the game's part in a fresh process.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioTestSupport.h"
#include "audio/SoundMusic.h"
#include "core/Log.h"
#include "support/ChildProcess.h"

using namespace testsupport;

namespace {

struct ExitCase {
    const char* role;
    bool music;      // the music is playing
    bool alarm;      // the alarm loop is playing
    bool fatal;      // a fatal error ends the process; otherwise the normal shut-down
};

const ExitCase kCases[] = {
    {"fatal-quiet", false, false, true},
    {"fatal-music", true, false, true},
    {"fatal-music-alarm", true, true, true},
    {"shutdown-music-alarm", true, true, false},
};

}  // namespace

TEST(Exit, EndsAtOnceWithItsCodeWhateverIsPlaying)
{
    for (const ExitCase& c : kCases) {
        if (childRole() != c.role) continue;
        startAudioLibrary();
        _SoundMusic* sound = new _SoundMusic();  // kept, like the game's global
        ASSERT_NE(sound->music, nullptr);
        if (c.music) {
            sound->rewindMusic();
            sound->resumeMusic();
        }
        if (c.alarm) sound->playPeng();
        sleepSeconds(0.3);
        if (c.fatal) writeLog("Error loading gfx/title.png", 1011);
        delete sound;
        al_uninstall_system();
        return;
    }
    if (!childRole().empty()) return;

    for (const ExitCase& c : kCases) {
        SCOPED_TRACE(c.role);
        TempWorkFolder dir("audio", kRunAudio);
        const ChildResult child =
            runSelf("Exit.EndsAtOnceWithItsCodeWhateverIsPlaying", c.role, {}, 20.0);
        EXPECT_FALSE(child.timedOut) << "hung on the way out";
        EXPECT_TRUE(child.exited);
        EXPECT_EQ(child.status, c.fatal ? 1011 % 256 : 0);
        // The child's own work takes 0.3 s; the rest is start-up and the way out.
        EXPECT_LT(child.seconds, 5.0);
        const std::vector<std::string> lines = dir.logLines();
        if (c.fatal) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "FATAL:  Error loading gfx/title.png");
        }
    }
}
