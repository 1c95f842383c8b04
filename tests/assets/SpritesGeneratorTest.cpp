// The sprite generator reproduces every committed picture, and a broken source is refused with
// the file and line of the fault instead of producing a wrong picture.
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

namespace sprite_generator {

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The source tree root comes from the SANTA_SOURCE_DIR build definition; the generator script and
// every committed picture are read from under it.
const std::string kSource = SANTA_SOURCE_DIR;
// The interpreter is named by absolute path, so these tests need python3 at exactly this location.
const std::string kPython = "/usr/bin/python3";
const std::string kGenerator = kSource + "/tools/art/make_sprites.py";

// Every picture the game reads that the sprite generator makes (the tile sheet and the
// overlay pieces come from the level's own generator).
const std::set<std::string> kOwned = {
    "santa/santa_idle_01.png", "santa/santa_idle_02.png", "santa/santa_idle_03.png",
    "santa/santa_idle_04.png", "santa/santa_idle_05.png", "santa/santa_run_01.png",
    "santa/santa_run_02.png", "santa/santa_run_03.png", "santa/santa_run_04.png",
    "santa/footstep_snow_01.png", "santa/santa_frozen.png", "santa/santa_fish.png",
    "icon_santa.png", "icon_fish.png", "dolphin_main.png", "dolphin_reflect.png",
    "radar_bg.png", "radar_bar.png",
    "penguin/penguin_idle_01.png", "penguin/penguin_idle_02.png", "penguin/penguin_idle_03.png",
    "penguin/penguin_running_01.png", "penguin/penguin_running_02.png",
    "penguin/penguin_running_03.png", "penguin/penguin_running_04.png", "penguin/alarm_mark.png",
    "snowflake.png", "title.png",
    "app_icon_16.png", "app_icon_32.png", "app_icon_48.png", "app_icon_64.png",
};

// The desktop icons it makes, kept beside the package's other files.
const std::string kIconFolder = "/tools/release/icons";
// The generator writes these under <out>/tools/release/icons, and each one is compared with the
// copy committed in the same folder of the source tree.
const std::set<std::string> kIcons = {
    "silent-santa-16.png", "silent-santa-32.png",  "silent-santa-48.png",
    "silent-santa-64.png", "silent-santa-128.png", "silent-santa-256.png",
};

// The generator's exit status and what it wrote to its error stream.
ShellResult runGenerator(const std::string& args)
{
    // Only the error stream is captured, so run.output holds the diagnostics the refusal tests
    // search for and the text printed when an assertion on the status fails.
    return runShell(kPython + " " + kGenerator + " " + args, Captured::ErrorsOnly);
}

// Paths come back relative to dir with forward slashes, the same "santa/santa_idle_01.png" form as
// kOwned; a missing dir gives an empty set, which is how the refusal test accepts a run that wrote
// nothing.
std::set<std::string> filesUnder(const std::string& dir)
{
    std::set<std::string> found;
    if (!fs::exists(dir)) return found;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) found.insert(fs::relative(e.path(), dir).generic_string());
    return found;
}

} // namespace

// The set of files made must equal kOwned exactly, so an extra or missing picture fails as well as
// a changed one.
TEST(SpriteGenerator, ReproducesEveryCommittedPictureByteForByte)
{
    const std::string scratch = makeTempFolder("sprites-gen");
    ASSERT_FALSE(scratch.empty());
    const std::string out = scratch + "/assets/gfx";
    const std::string icons = scratch + kIconFolder;
    // Given only --out, the generator reads its default sources and writes under
    // scratch/assets/gfx and scratch/tools/release/icons, mirroring the source tree.
    const ShellResult run = runGenerator("--out " + scratch);
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_EQ(filesUnder(out), kOwned) << "the generator must make exactly the pictures it owns";
    for (const std::string& name : kOwned) {
        const std::string made = readFile(out + "/" + name);
        const std::string committed = readFile(kSource + "/assets/gfx/" + name);
        ASSERT_FALSE(committed.empty()) << name << " is not committed";
        // Comparing with == inside EXPECT_TRUE reports only the picture's name on a mismatch, not
        // the two byte strings.
        EXPECT_TRUE(made == committed)
            << name << " differs from the committed picture: run tools/art/make_sprites.py and commit";
    }
    EXPECT_EQ(filesUnder(icons), kIcons);
    for (const std::string& name : kIcons) {
        const std::string committed = readFile(kSource + kIconFolder + "/" + name);
        ASSERT_FALSE(committed.empty()) << name << " is not committed";
        EXPECT_TRUE(readFile(icons + "/" + name) == committed)
            << name << " differs from the committed icon: run tools/art/make_sprites.py and commit";
    }
    // A failed ASSERT returns early, so the scratch folder is removed only when every assertion
    // has passed.
    removeFolder(scratch);
}

// A designer's slip in a source file: what is changed, and what the message must say.
struct BrokenSource {
    const char* file;
    // The text may span newlines, which pins the change to one spot, such as the row just before
    // an "end".
    const char* find;        // first occurrence is replaced
    const char* replace;
    // The refusal passes only if this text appears somewhere in the error stream.
    const char* message;     // part of the error text
    // When false, only "file:" is checked, for faults such as a missing frame that have no single
    // line to point at.
    bool lineOfChange;       // the error names the line of the change
    bool last = false;       // replace the last occurrence instead of the first
};

// Lets gtest print a case in failure output as file: 'find' -> 'replace'.
std::ostream& operator<<(std::ostream& os, const BrokenSource& c)
{
    return os << c.file << ": '" << c.find << "' -> '" << c.replace << "'";
}

std::string brokenSourceName(const ::testing::TestParamInfo<BrokenSource>& info)
{
    // Indexed by the case's position in the Values list below, so this array must keep one name
    // per case, in the same order.
    static const char* const names[] = {"RowTooWide",      "UnknownCharacter", "UnknownColour",
                                        "AlphaOutOfRange", "FrameNotClosed",   "FrameTwice",
                                        "MissingTitleLetter", "MissingIconFrame",
                                        "IconFrameWrongSize"};
    return names[info.index];
}

class SpriteGeneratorRefuses : public ::testing::TestWithParam<BrokenSource> {};

TEST_P(SpriteGeneratorRefuses, NamingFileAndLine)
{
    const BrokenSource& c = GetParam();
    const std::string scratch = makeTempFolder("sprites-bad");
    ASSERT_FALSE(scratch.empty());
    const std::string sources = scratch + "/sprites";
    // The whole sprite source folder is copied so that only the scratch copy is broken and the
    // committed sources stay untouched.
    fs::copy(kSource + "/tools/art/sprites", sources, fs::copy_options::recursive);

    const std::string path = sources + "/" + c.file;
    std::string text = readFile(path);
    // Searching from the end, as the dolphin and app_icon cases do, removes the final "end" or the
    // final pixel row of a file.
    const size_t at = c.last ? text.rfind(c.find) : text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find << " not found in " << c.file;
    text.replace(at, std::string(c.find).size(), c.replace);
    ASSERT_TRUE(writeFile(path, text));
    // The shared prefix of find and replace is skipped so that the expected line is where the text
    // first differs, not where the match starts.
    size_t same = 0;
    while (c.find[same] && c.find[same] == c.replace[same]) ++same;
    // For penguin.txt, "\n......" becomes "\n.....Q": same is 6, so the newline at `at` is counted
    // and the expected line is the row that now holds the Q; for santa.txt same is 0, so the line
    // is the one the added dot ends.
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at + same, '\n'));

    const std::string out = scratch + "/assets/gfx";
    const std::string icons = scratch + kIconFolder;
    // --sources sends the generator to the broken copy, while --out keeps all its output inside
    // the scratch folder.
    const ShellResult run = runGenerator("--sources " + sources + " --out " + scratch);
    // The status must be exactly 1, so a crash with another status does not count as a refusal.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string(c.file) + ":"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    if (c.lineOfChange) {
        // The error must be in "file:line:" form, with the line computed above.
        EXPECT_NE(run.output.find(std::string(c.file) + ":" + std::to_string(line) + ":"), std::string::npos)
            << run.output << " (expected line " << line << ")";
    }
    // A refused run must leave both output folders empty, so no picture is written even from the
    // source files that are still correct.
    EXPECT_TRUE(filesUnder(out).empty()) << "nothing may be written from broken sources";
    EXPECT_TRUE(filesUnder(icons).empty()) << "nothing may be written from broken sources";
    removeFolder(scratch);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SpriteGeneratorRefuses,
    ::testing::Values(
        BrokenSource{"santa.txt", "\nend\n\nframe santa/santa_run_02", ".\nend\n\nframe santa/santa_run_02",
                     "pixels wide", true},
        BrokenSource{"penguin.txt", "\n......", "\n.....Q", "not in the legend", true},
        BrokenSource{"icons.txt", "FUR_SHADE", "FUR_SHADOW", "unknown palette colour", true},
        BrokenSource{"snowflake.txt", "@110", "@256", "alpha", true},
        BrokenSource{"dolphin.txt", "\nend\n", "\n", "not closed", false, true},
        BrokenSource{"santa.txt", "frame santa/santa_idle_02", "frame santa/santa_idle_01",
                     "defined twice", true},
        BrokenSource{"title_font.txt", "frame glyph_A", "frame glyph_Z", "no glyph for 'A'", false},
        BrokenSource{"app_icon.txt", "frame icon_32", "frame icon_24", "frame 'icon_32' is missing", false},
        BrokenSource{"app_icon.txt", "\n................................\nend", "\nend",
                     "is 32 x 31, the 32 px icon needs 32 x 32", false, true}),
    brokenSourceName);

} // namespace sprite_generator
