// The settings file: where it lives, what each kind of damage gives, and that a write never
// leaves half a file. No window: the settings are read before the game's window exists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/PictureFit.h"
#include "shell/Settings.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/WorldFixtures.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// A default-built Settings is the baseline: every case that expects the defaults compares against
// it with the type's operator==, so it follows whatever the defaults are.
const Settings kDefaults;

// Sets the four values that kGood spells out in the file's keys, so reading kGood is expected to
// give custom(); later cases start from it and change only what they test.
Settings custom()
{
    Settings s;
    s.fullscreen = true;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.sound = false;
    return s;
}

// Ends on a newline, so cases that append a section to it start that section on a fresh line.
const char* const kGood =
    "[display]\nfullscreen = true\nwindow_width = 1600\nwindow_height = 900\n"
    "[sound]\nenabled = false\n";

// settingsPlace takes the two variables' values, with null for unset, and gives a path plus a note
// for the log. An empty value counts as unset, and a relative XDG_CONFIG_HOME is passed over for
// HOME: with "conf" and "/home/p" the path is built under "/home/p/.config". When neither is
// usable the path is empty and the note explains why.
TEST(Settings, PathFollowsAnAbsoluteXdgConfigHomeThenHomeAndSaysWhyWhenNeither)
{
    const char* const home = "/home/p/.config/silent-santa/settings.ini";
    struct PlaceCase {
        const char* xdg;
        const char* home;
        const char* path;
        std::vector<std::string> note;  // words of the one log line; none for no line
    } cases[] = {
        {"/x/conf", "/home/p", "/x/conf/silent-santa/settings.ini", {}},
        {"", "/home/p", home, {}},
        {nullptr, "/home/p", home, {}},
        // Relative to whatever folder the game starts in: ignored, as the XDG rules say.
        {"conf", "/home/p", home, {"XDG_CONFIG_HOME (conf) is not an absolute path", "/home/p/.config is used instead"}},
        {"./conf", nullptr, "", {"not an absolute path", "HOME is not set", "this run only"}},
        {nullptr, nullptr, "", {"neither XDG_CONFIG_HOME nor HOME is set", "this run only"}},
        {"", "", "", {"neither XDG_CONFIG_HOME nor HOME is set"}},
    };
    for (const PlaceCase& c : cases) {
        // Labels each failure with the case's inputs, printing "(unset)" for null.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        const SettingsPlace place = settingsPlace(c.xdg, c.home);
        EXPECT_EQ(place.path, c.path);
        // A note is expected exactly when the case lists words, and it must then hold every listed
        // word.
        EXPECT_EQ(place.note.empty(), c.note.empty()) << place.note;
        for (const std::string& word : c.note)
            EXPECT_NE(place.note.find(word), std::string::npos) << place.note;
        // The note is a single log line, with no newline inside it.
        EXPECT_EQ(place.note.find('\n'), std::string::npos);
    }
}

// A write makes the missing folders a and b, reading it back gives the same values with no
// problems, and a second write replaces the file in place.
TEST(Settings, WrittenThenReadGivesTheSameBack)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings");
    const std::string path = folder + "/a/b/settings.ini";  // folders made as needed
    std::string why;
    ASSERT_TRUE(writeSettings(path, custom(), &why)) << why;
    const SettingsRead read = readSettings(path);
    // gtest streams the message only when the check fails, which is when problems has an entry, so
    // problems[0] is in range whenever it is read.
    EXPECT_TRUE(read.problems.empty()) << read.problems[0];
    EXPECT_TRUE(read.settings == custom());
    // Written again over the old file, with nothing left beside it.
    ASSERT_TRUE(writeSettings(path, kDefaults, &why)) << why;
    EXPECT_TRUE(readSettings(path).settings == kDefaults);
    // Only settings.ini is in the folder: no temporary or backup file stays beside it after the
    // second write.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/a/b"), fs::directory_iterator()), 1);
    removeFolder(folder);
}

// What the file holds, what reading gives, and the log's lines: one for each entry of
// problems, holding its words.
struct FileCase {
    const char* name;
    bool present;  // false: no file at all
    std::string contents;
    // The values reading must give.
    Settings expected;
    // Fragments, in order, that the problem lines must contain; the number of lines must match
    // exactly.
    std::vector<std::string> problems;
};

// Starts from custom() and applies one change, so each case states only how its result differs
// from the good file.
Settings with(void (*change)(Settings&))
{
    Settings s = custom();
    change(s);
    return s;
}

// Appends count copies of a [sound] section, each holding one key (extra_0, extra_1 and so on)
// that the reader does not know; with 20 this makes the flood case below.
std::string manyUnknownKeys(int count)
{
    std::string text = kGood;
    for (int i = 0; i < count; ++i) text += "[sound]\nextra_" + std::to_string(i) + " = 1\n";
    return text;
}

TEST(Settings, EachFaultOfTheFileGivesDefaultsOrClampsWithOneLine)
{
    initAllegroWithoutDisplay();
    // Both are in range, so they must read back as written, 3 and 0.
    const Settings volumes = with([](Settings& s) {
        s.musicVolume = 3;
        s.effectsVolume = 0;
    });
    // Key entries are kept as the text after the '=' and are not judged here, so "no such key"
    // passes through unchanged.
    const Settings keys = with([](Settings& s) {
        s.keys = {{"walk_left", "LEFT, A"}, {"feed", "no such key"}};
    });
    // With 20 unknown keys the read is expected to give 8 lines naming one key each, then one
    // summary line for the other 12, since 20 - 8 = 12.
    std::vector<std::string> manyLines(8, "unknown key extra_");
    manyLines.push_back("12 more unknown sections or keys");
    // A file that is missing, empty or holds a value of the wrong type gives all the defaults with
    // one problem. A number beyond its range, even one too large for any integer, is clamped to
    // the nearest limit while the rest of the file still counts. Unknown sections and keys are
    // reported but change nothing else, and "Yes", "off", a leading byte-order mark and a repeated
    // key (the last wins) are read with no problem. The binary case passes its length, 14, so the
    // bytes after its embedded zero byte stay in the string.
    const FileCase cases[] = {
        {"good", true, kGood, custom(), {}},
        {"missing", false, "", kDefaults, {"no file"}},
        {"empty", true, "", kDefaults, {"garbled"}},
        {"binary junk", true, std::string("\x89PNG\r\n\x1a\n\x01\x02\xff\xfe=\x00\x7f", 14),
         kDefaults, {"garbled", "3 entries outside any section"}},
        {"text of another program", true, "[colors]\nbackground = blue\n", kDefaults,
         {"garbled", "unknown section [colors] (1 entry)"}},
        {"a word for a number", true,
         "[display]\nfullscreen = true\nwindow_width = wide\nwindow_height = 900\n", kDefaults,
         {"garbled"}},
        {"a number with a tail", true, "[display]\nwindow_width = 1600px\n", kDefaults, {"garbled"}},
        {"a word for a switch", true, "[sound]\nenabled = loud\n", kDefaults, {"garbled"}},
        {"cut short after a key", true, "[display]\nfullscreen = true\nwindow_wi",
         with([](Settings& s) {
             // The file ends in the middle of a key name: fullscreen = true is read, "window_wi"
             // is reported as an unknown key rather than as garbage, and the width, height and
             // sound, never reached, keep their default values.
             s.windowWidth = kDefaults.windowWidth;
             s.windowHeight = kDefaults.windowHeight;
             s.sound = kDefaults.sound;
         }),
         {"unknown key window_wi in [display]"}},
        {"too wide", true,
         "[display]\nfullscreen = true\nwindow_width = 99999\nwindow_height = 900\n"
         "[sound]\nenabled = false\n",
         with([](Settings& s) { s.windowWidth = MAX_WINDOW_WIDTH; }), {"out of range"}},
        {"too small", true,
         "[display]\nfullscreen = true\nwindow_width = 10\nwindow_height = -3\n"
         "[sound]\nenabled = false\n",
         with([](Settings& s) {
             // Width 10 and height -3 are both raised to the minimums, yet exactly one problem
             // line is expected for the two of them.
             s.windowWidth = MIN_WINDOW_WIDTH;
             s.windowHeight = MIN_WINDOW_HEIGHT;
         }),
         {"out of range"}},
        {"past any integer", true,
         "[display]\nfullscreen = true\nwindow_width = 1600\n"
         "window_height = 99999999999999999999999\n[sound]\nenabled = false\n",
         with([](Settings& s) { s.windowHeight = MAX_WINDOW_HEIGHT; }), {"out of range"}},
        {"other spellings", true,
         "[display]\nfullscreen = Yes\nwindow_width = 1600\nwindow_height = 900\n"
         "[sound]\nenabled = off\n",
         custom(), {}},
        // As some editors save it: the mark is no part of the first section's name.
        {"a byte-order mark first", true,
         "\xEF\xBB\xBF[display]\nfullscreen = true\nwindow_width = 1600\nwindow_height = 900\n"
         "[sound]\nenabled = false\n",
         custom(), {}},
        {"a repeated entry: the last counts", true,
         std::string(kGood) + "[display]\nwindow_width = 1024\n",
         with([](Settings& s) { s.windowWidth = 1024; }), {}},
        {"an unknown section", true, std::string(kGood) + "[colors]\nbackground = blue\nedge = red\n",
         custom(), {"unknown section [colors] (2 entries), left alone"}},
        {"unknown keys, each its own line", true,
         std::string(kGood) + "[display]\nvsync = on\n[sound]\nreverb = 3\n", custom(),
         {"unknown key vsync in [display]", "unknown key reverb in [sound]"}},
        {"a flood of unknown keys", true, manyUnknownKeys(20), custom(), manyLines},
        {"volumes", true, std::string(kGood) + "[sound]\nmusic_volume = 3\neffects_volume = 0\n",
         volumes, {}},
        {"volumes out of range", true,
         std::string(kGood) + "[sound]\nmusic_volume = 11\neffects_volume = -1\n",
         with([](Settings& s) {
             // 11 is lowered to MAX_VOLUME and -1 raised to MIN_VOLUME under one problem line,
             // which must report 11 taken as 10, so this case also holds MAX_VOLUME to 10.
             s.musicVolume = MAX_VOLUME;
             s.effectsVolume = MIN_VOLUME;
         }),
         {"out of range: sound.music_volume = 11, taken as 10"}},
        {"a volume that is no number", true, std::string(kGood) + "[sound]\nmusic_volume = loud\n",
         kDefaults, {"garbled"}},
        // Known, and passed on as written: the keys' own code judges them.
        {"keys", true, std::string(kGood) + "[keys]\nwalk_left = LEFT, A\nfeed = no such key\n", keys,
         {}},
    };
    const std::string folder = makeTempFolder("settings-faults");
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/settings.ini";
        // Clears the previous case's file, so a case with no file really finds none; the error
        // when nothing is there is ignored.
        std::remove(path.c_str());
        // Only cases marked present write their contents, byte for byte.
        if (c.present) ASSERT_TRUE(writeFile(path, c.contents));
        const SettingsRead read = readSettings(path);
        EXPECT_TRUE(read.settings == c.expected)
            << "got " << read.settings.fullscreen << " " << read.settings.windowWidth << "x"
            << read.settings.windowHeight << " sound " << read.settings.sound << " volumes "
            << read.settings.musicVolume << " " << read.settings.effectsVolume << ", "
            << read.settings.keys.size() << " keys";
        // Asserted rather than expected, so the loop below never indexes past the end of problems.
        ASSERT_EQ(read.problems.size(), c.problems.size())
            << (read.problems.empty() ? "" : read.problems[0]);
        for (size_t i = 0; i < c.problems.size(); ++i) {
            const std::string& line = read.problems[i];
            EXPECT_NE(line.find(c.problems[i]), std::string::npos) << line;
            // Each line must hold the file's full path.
            EXPECT_NE(line.find(path), std::string::npos) << "the line names the file";
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
            // No byte below 0x20 may appear, which rules out newlines, tabs, carriage returns and
            // the zero byte, so bytes of the binary case cannot be copied into a line as they are.
            EXPECT_EQ(std::count_if(line.begin(), line.end(),
                                    [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
                      0)
                << "no bytes of the file that would garble the log";
        }
    }
    removeFolder(folder);
}

// A directory at the settings path and, for any user but root, a file with no permission bits both
// give the defaults and exactly one "cannot be read" line.
TEST(Settings, AFileThatCannotBeReadGivesTheDefaults)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings-unreadable");
    // A folder where the file should be: unreadable even for the superuser.
    const std::string path = folder + "/settings.ini";
    // Opening a directory as a file fails for every user, root included, so this part runs
    // everywhere.
    fs::create_directories(path);
    SettingsRead read = readSettings(path);
    EXPECT_TRUE(read.settings == kDefaults);
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find("cannot be read"), std::string::npos) << read.problems[0];

    // Root passes over permission bits, so the chmod 0 case is checked only for other users.
    if (geteuid() != 0) {  // permissions bind everyone else
        fs::remove(path);
        ASSERT_TRUE(writeFile(path, kGood));
        chmod(path.c_str(), 0);
        read = readSettings(path);
        EXPECT_TRUE(read.settings == kDefaults);
        ASSERT_EQ(read.problems.size(), 1u);
        EXPECT_NE(read.problems[0].find("cannot be read"), std::string::npos) << read.problems[0];
    }
    removeFolder(folder);
}

TEST(Settings, AFileThatCannotBeWrittenSaysWhyAndLeavesTheOldOne)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings-unwritable");
    std::string why;

    // Where the folder should be there is a file.
    ASSERT_TRUE(writeFile(folder + "/silent-santa", "not a folder"));
    // Making the settings folder fails because a plain file has its name; the reason must name
    // that folder.
    EXPECT_FALSE(writeSettings(folder + "/silent-santa/settings.ini", custom(), &why));
    EXPECT_NE(why.find("silent-santa"), std::string::npos) << why;

    // Where the file should be there is a folder with something in it: the old stays.
    const std::string path = folder + "/other/settings.ini";
    // A non-empty directory at the file's path cannot be replaced by a file, so the write fails;
    // the directory and its content must survive, and "other" must hold only that directory, so
    // any temporary file written beside it was removed.
    fs::create_directories(path + "/kept");
    why.clear();
    EXPECT_FALSE(writeSettings(path, custom(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(path + "/kept"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/other"), fs::directory_iterator()), 1)
        << "the half-made file is cleaned away";

    // Neither XDG_CONFIG_HOME nor HOME.
    why.clear();
    // An empty path is what settingsPlace gives when neither variable is set; writing to it must
    // fail with a reason.
    EXPECT_FALSE(writeSettings("", custom(), &why));
    EXPECT_FALSE(why.empty());
    removeFolder(folder);
}

TEST(Settings, AWriteThroughASymbolicLinkUpdatesItsTargetAndKeepsTheLink)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings-link");
    fs::create_directories(folder + "/dotfiles");
    fs::create_directories(folder + "/config/silent-santa");
    const std::string target = folder + "/dotfiles/settings.ini";
    const std::string link = folder + "/config/silent-santa/settings.ini";
    // As dotfile managers make them: absolute, or relative to the link's folder.
    for (const std::string& pointsTo : {target, std::string("../../dotfiles/settings.ini")}) {
        // The relative form is resolved from the link's folder config/silent-santa: two levels up,
        // then dotfiles/settings.ini, the same file as the absolute form.
        SCOPED_TRACE(pointsTo);
        // Drops the link from the last pass; fs::remove returns false without throwing when
        // nothing is there, as on the first pass.
        fs::remove(link);
        // Resets the target to another value each pass, so the read below proves this pass's write
        // reached it.
        ASSERT_TRUE(writeFile(target, "[display]\nfullscreen = false\n"));
        fs::create_symlink(pointsTo, link);
        std::string why;
        ASSERT_TRUE(writeSettings(link, custom(), &why)) << why;
        // The write must go to the file the link points at, not put a new file in the link's
        // place.
        EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a plain file";
        EXPECT_TRUE(readSettings(target).settings == custom()) << "the target kept the old values";
        // Only the target is in dotfiles afterwards: nothing temporary stays in the target's
        // folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/dotfiles"),
                                fs::directory_iterator()),
                  1)
            << "nothing left beside the target";
    }
    removeFolder(folder);
}

// Two games from one account share the file. Each writer process writes its own settings over
// and over; neither write may fail, and the file read meanwhile is always one of the two whole.
TEST(Settings, TwoWritersAtOnceNeverFailAndAReaderNeverFindsHalfAFile)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings-two");
    const std::string path = folder + "/silent-santa/settings.ini";
    // Differs from custom() in size, 1024x640 against 1600x900, so a read can tell the two
    // writers' files apart and a mix of both matches neither.
    Settings second = kDefaults;
    second.windowWidth = 1024;
    second.windowHeight = 640;
    constexpr int kWrites = 300;
    // Each call starts a process that writes its settings kWrites times; the lambda inside
    // captures the settings by value.
    auto writer = [&](const Settings& settings) {
        return ChildProcess([&path, settings] {
            int failed = 0;
            for (int i = 0; i < kWrites; ++i) {
                std::string why;
                // failed++ == 0 is true only at the first failure, so only that reason is printed,
                // with the count printed once at the end.
                if (!writeSettings(path, settings, &why) && failed++ == 0)
                    std::fprintf(stderr, "write %d failed: %s\n", i, why.c_str());
            }
            if (failed) std::fprintf(stderr, "%d of %d writes failed\n", failed, kWrites);
            // std::_Exit ends the process at once, without exit handlers or static destructors;
            // its status, 1 when any write failed, is what wait() reports below.
            std::_Exit(failed ? 1 : 0);
        });
    };
    ChildProcess first = writer(custom());
    ChildProcess other = writer(second);
    int reads = 0, half = 0;
    std::string example;
    // The parent reads as fast as it can until both writers have ended.
    while (first.running() || other.running()) {
        // Skips reads before the first write has made the file, which would otherwise report a
        // missing file.
        if (!fs::exists(path)) continue;
        const SettingsRead read = readSettings(path);
        ++reads;
        // A read counts as broken when it reports any problem or gives settings that are neither
        // writer's whole set.
        if (!read.problems.empty() || !(read.settings == custom() || read.settings == second)) {
            // Keeps only the first broken read, its first problem with the raw file, for the
            // failure message.
            if (example.empty())
                example = (read.problems.empty() ? "" : read.problems[0]) + " / " + readFile(path);
            ++half;
        }
    }
    EXPECT_EQ(first.wait().status, 0) << "a write of the first writer failed";
    EXPECT_EQ(other.wait().status, 0) << "a write of the second writer failed";
    // At least one read must have happened, or half == 0 would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(half, 0) << "of " << reads << " reads, e.g. " << example;
    // After all writes the folder holds only settings.ini.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/silent-santa"),
                            fs::directory_iterator()),
              1)
        << "temporary files left behind";
    removeFolder(folder);
}

TEST(Settings, AWriteChangesOnlyItsOwnEntriesOfTheFileAsItIsOnDisk)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings-changes");
    const std::string path = folder + "/settings.ini";
    // What another game, a newer version or the player left: all of it stays, line for line.
    ASSERT_TRUE(writeFile(path, "\xEF\xBB\xBF# the player's note\n"
                                "[display]\nfullscreen = TRUE\nwindow_width = 1600\n\n"
                                "[colors]\nbackground = blue\n"
                                "[sound]\nenabled=false\n"));
    const std::vector<SettingChange> changes = {
        {SETTINGS_DISPLAY, "window_width", "1000"},       // changed in place
        {SETTINGS_DISPLAY, "fullscreen", "TRUE"},         // as it was: the line is not touched
        {SETTINGS_SOUND, "music_volume", "4"},            // new, in its section
        {SETTINGS_KEYS, "walk_left", "LEFT, A"},          // new, in a new section
        {SETTINGS_KEYS, "feed", "SPACE\nfullscreen = x"},  // kept on its one line
    };
    std::string why;
    ASSERT_TRUE(writeSettingChanges(path, changes, &why)) << why;
    // The whole file is compared byte for byte: the mark, the comment, the blank line, [colors]
    // and the spacing of "enabled=false" come back unchanged, added entries are written as "key =
    // value", and the newline in feed's value becomes a space.
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBF# the player's note\n"
                              "[display]\nfullscreen = TRUE\nwindow_width = 1000\n\n"
                              "[colors]\nbackground = blue\n"
                              "[sound]\nenabled=false\nmusic_volume = 4\n"
                              "[keys]\nwalk_left = LEFT, A\nfeed = SPACE fullscreen = x\n");

    // A new file holds only what was set, under a line that says whose it is.
    const std::string fresh = folder + "/new/settings.ini";
    // The folder "new" does not exist yet, so the write must make it.
    ASSERT_TRUE(writeSettingChanges(fresh, {{SETTINGS_SOUND, "enabled", "false"}}, &why)) << why;
    const std::vector<std::string> lines = readLines(fresh);
    // Exactly three lines: a header comment, the section and the one entry set, with no defaults
    // added.
    ASSERT_EQ(lines.size(), 3u);
    // rfind from position 0 can match only at the very start, so this checks that the first line
    // begins with the header text.
    EXPECT_EQ(lines[0].rfind("# Silent Santa", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "[sound]");
    EXPECT_EQ(lines[2], "enabled = false");
    removeFolder(folder);
}

// Each writer sets entries of its own, one per write: the file at the end holds every one, so
// no write was made over a file that another write was replacing at that moment.
TEST(Settings, TwoWritersOfDifferentEntriesAtOnceLoseNone)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings-merge");
    const std::string path = folder + "/silent-santa/settings.ini";
    constexpr int kWrites = 150;
    // A game writes at most once a frame; these far more often.
    constexpr double kPauseSeconds = 0.004;
    // Each write adds one new key under [keys], named by the writer's prefix and the write's
    // number, from first_0 to first_149 for the first.
    auto writer = [&path](const std::string& name) {
        return ChildProcess([&path, name] {
            for (int i = 0; i < kWrites; ++i) {
                std::string why;
                if (!writeSettingChanges(path, {{SETTINGS_KEYS, name + std::to_string(i), "X"}}, &why)) {
                    std::fprintf(stderr, "%s\n", why.c_str());
                    // Any failed write prints its reason and ends the process at once with status
                    // 1.
                    std::_Exit(1);
                }
                sleepSeconds(kPauseSeconds);
            }
        });
    };
    ChildProcess first = writer("first_");
    ChildProcess second = writer("second_");
    EXPECT_EQ(first.wait(120).status, 0);
    EXPECT_EQ(second.wait(120).status, 0);
    const SettingsRead read = readSettings(path);
    // 2 × 150 = 300 distinct keys must all be there; a write that read the file before another's
    // replacement landed and then put its own copy in place would drop the other's key and leave
    // fewer.
    EXPECT_EQ(read.settings.keys.size(), 2u * kWrites) << "entries lost to the other writer";
    removeFolder(folder);
}

}  // namespace
