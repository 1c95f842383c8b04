// The settings file: where it lives, what each kind of damage gives, and that a write never
// leaves half a file. No window: the settings are read before the game's window exists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/PictureFit.h"
#include "shell/Settings.h"
#include "support/Files.h"
#include "support/WorldFixtures.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const Settings kDefaults;

Settings custom()
{
    Settings s;
    s.fullscreen = true;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.sound = false;
    return s;
}

const char* const kGood =
    "[display]\nfullscreen = true\nwindow_width = 1600\nwindow_height = 900\n"
    "[sound]\nenabled = false\n";

TEST(Settings, PathFollowsXdgConfigHomeThenHome)
{
    EXPECT_EQ(settingsPath("/x/conf", "/home/p"), "/x/conf/silent-santa/settings.ini");
    EXPECT_EQ(settingsPath("", "/home/p"), "/home/p/.config/silent-santa/settings.ini");
    EXPECT_EQ(settingsPath(nullptr, "/home/p"), "/home/p/.config/silent-santa/settings.ini");
    EXPECT_EQ(settingsPath(nullptr, nullptr), "");
}

TEST(Settings, WrittenThenReadGivesTheSameBack)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings");
    const std::string path = folder + "/a/b/settings.ini";  // folders made as needed
    std::string why;
    ASSERT_TRUE(writeSettings(path, custom(), &why)) << why;
    const SettingsRead read = readSettings(path);
    EXPECT_EQ(read.problem, "");
    EXPECT_TRUE(read.settings == custom());
    // Written again over the old file, with nothing left beside it.
    ASSERT_TRUE(writeSettings(path, kDefaults, &why)) << why;
    EXPECT_TRUE(readSettings(path).settings == kDefaults);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/a/b"), fs::directory_iterator()), 1);
    removeFolder(folder);
}

// What the file holds (nullptr: no file at all), what reading gives, and a word the one log
// line must contain ("" for none).
struct FileCase {
    const char* name;
    const char* contents;
    Settings expected;
    const char* problem;
};

Settings with(void (*change)(Settings&))
{
    Settings s = custom();
    change(s);
    return s;
}

TEST(Settings, EachFaultOfTheFileGivesDefaultsOrClampsWithOneLine)
{
    initAllegroWithoutDisplay();
    const FileCase cases[] = {
        {"good", kGood, custom(), ""},
        {"missing", nullptr, kDefaults, "no file"},
        {"empty", "", kDefaults, "garbled"},
        {"binary junk", "\x89PNG\r\n\x1a\n\x01\x02\xff\xfe=\x00\x7f", kDefaults, "garbled"},
        {"text of another program", "[colors]\nbackground = blue\n", kDefaults, "garbled"},
        {"a word for a number",
         "[display]\nfullscreen = true\nwindow_width = wide\nwindow_height = 900\n", kDefaults,
         "garbled"},
        {"a number with a tail", "[display]\nwindow_width = 1600px\n", kDefaults, "garbled"},
        {"a word for a switch", "[sound]\nenabled = loud\n", kDefaults, "garbled"},
        {"cut short after a key", "[display]\nfullscreen = true\nwindow_wi", with([](Settings& s) {
             s.windowWidth = kDefaults.windowWidth;
             s.windowHeight = kDefaults.windowHeight;
             s.sound = kDefaults.sound;
         }),
         ""},
        {"too wide", "[display]\nfullscreen = true\nwindow_width = 99999\nwindow_height = 900\n"
                     "[sound]\nenabled = false\n",
         with([](Settings& s) { s.windowWidth = MAX_WINDOW_WIDTH; }), "out of range"},
        {"too small", "[display]\nfullscreen = true\nwindow_width = 10\nwindow_height = -3\n"
                      "[sound]\nenabled = false\n",
         with([](Settings& s) {
             s.windowWidth = MIN_WINDOW_WIDTH;
             s.windowHeight = MIN_WINDOW_HEIGHT;
         }),
         "out of range"},
        {"past any integer",
         "[display]\nfullscreen = true\nwindow_width = 1600\n"
         "window_height = 99999999999999999999999\n[sound]\nenabled = false\n",
         with([](Settings& s) { s.windowHeight = MAX_WINDOW_HEIGHT; }), "out of range"},
        {"other spellings", "[display]\nfullscreen = Yes\nwindow_width = 1600\nwindow_height = 900\n"
                            "[sound]\nenabled = off\n",
         custom(), ""},
    };
    const std::string folder = makeTempFolder("settings-faults");
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/settings.ini";
        std::remove(path.c_str());
        if (c.contents) {
            // Binary junk holds a zero byte: written by its full length.
            const std::string bytes = std::string(c.name) == "binary junk"
                                          ? std::string(c.contents, 14)
                                          : std::string(c.contents);
            ASSERT_TRUE(writeFile(path, bytes));
        }
        const SettingsRead read = readSettings(path);
        EXPECT_TRUE(read.settings == c.expected)
            << "got " << read.settings.fullscreen << " " << read.settings.windowWidth << "x"
            << read.settings.windowHeight << " sound " << read.settings.sound;
        if (*c.problem == '\0') {
            EXPECT_EQ(read.problem, "");
        } else {
            EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
            EXPECT_NE(read.problem.find(path), std::string::npos) << "the line names the file";
            EXPECT_EQ(read.problem.find('\n'), std::string::npos) << "one line";
        }
    }
    removeFolder(folder);
}

TEST(Settings, AFileThatCannotBeReadGivesTheDefaults)
{
    initAllegroWithoutDisplay();
    const std::string folder = makeTempFolder("settings-unreadable");
    // A folder where the file should be: unreadable even for the superuser.
    const std::string path = folder + "/settings.ini";
    fs::create_directories(path);
    SettingsRead read = readSettings(path);
    EXPECT_TRUE(read.settings == kDefaults);
    EXPECT_NE(read.problem.find("cannot be read"), std::string::npos) << read.problem;

    if (geteuid() != 0) {  // permissions bind everyone else
        fs::remove(path);
        ASSERT_TRUE(writeFile(path, kGood));
        chmod(path.c_str(), 0);
        read = readSettings(path);
        EXPECT_TRUE(read.settings == kDefaults);
        EXPECT_NE(read.problem.find("cannot be read"), std::string::npos) << read.problem;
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
    EXPECT_FALSE(writeSettings(folder + "/silent-santa/settings.ini", custom(), &why));
    EXPECT_NE(why.find("silent-santa"), std::string::npos) << why;

    // Where the file should be there is a folder with something in it: the old stays.
    const std::string path = folder + "/other/settings.ini";
    fs::create_directories(path + "/kept");
    why.clear();
    EXPECT_FALSE(writeSettings(path, custom(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(path + "/kept"));
    EXPECT_FALSE(fs::exists(path + ".new")) << "the half-made file is cleaned away";

    // Neither XDG_CONFIG_HOME nor HOME.
    why.clear();
    EXPECT_FALSE(writeSettings("", custom(), &why));
    EXPECT_FALSE(why.empty());
    removeFolder(folder);
}

}  // namespace
