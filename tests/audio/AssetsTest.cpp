// The music and effect files in assets/audio: valid, long enough, and exactly what the
// generators in tools/audio make from the score and the synthesis code.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/SoundTable.h"
#include "support/ChildProcess.h"

using namespace testsupport;

namespace fs = std::filesystem;

namespace {

const std::string kPython = "/usr/bin/python3";  // Debian's, as for every generator
const std::string kTools = std::string(SANTA_SOURCE_DIR) + "/tools/audio";
const std::string kAssets = std::string(SANTA_SOURCE_DIR) + "/assets";
const std::string kTable = std::string(SANTA_SOURCE_DIR) + "/src/audio/SoundTable.h";

unsigned be16(const std::string& b, size_t at)
{
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8 |
           static_cast<unsigned char>(b[at + 1]);
}

// Runs a shell command, returning its exit status and what it printed (both streams).
int run(const std::string& command, std::string* output = nullptr)
{
    const ShellResult result = runShell(command);
    if (output) *output = result.output;
    return result.status;
}

bool haveProgram(const char* name)
{
    return run(std::string("command -v ") + name) == 0;
}

// A mistake made in a good text: its first `from` becomes `to` (none: the text as it is).
// False when there is no `from` to replace.
bool replaceFirst(std::string* text, const std::string& from, const std::string& to)
{
    if (from.empty()) return true;
    const size_t at = text->find(from);
    if (at == std::string::npos) return false;
    text->replace(at, from.size(), to);
    return true;
}

}  // namespace

// The layout a ProTracker player expects, checked field by field: 31 sample headers, the
// order list, 'M.K.', the patterns the orders use, then exactly the sample data announced.
TEST(MusicFile, IsAWellFormedFourChannelModule)
{
    const std::string mod = readFile(kAssets + "/" + MUSIC.file);
    ASSERT_GT(mod.size(), 1084u);
    EXPECT_EQ(mod.substr(1080, 4), "M.K.");

    size_t sampleBytes = 0;
    std::set<int> usable;  // sample numbers with data
    for (int s = 0; s < 31; ++s) {
        const size_t at = 20 + 30 * s;
        const unsigned length = be16(mod, at + 22) * 2;
        const unsigned volume = static_cast<unsigned char>(mod[at + 25]);
        const unsigned loopStart = be16(mod, at + 26) * 2;
        const unsigned loopLength = be16(mod, at + 28) * 2;
        SCOPED_TRACE(s + 1);
        EXPECT_LE(volume, 64u);
        if (loopLength > 2) {
            EXPECT_LE(loopStart + loopLength, length) << "loop runs past the data";
        }
        if (length) usable.insert(s + 1);
        sampleBytes += length;
    }

    const unsigned songLength = static_cast<unsigned char>(mod[950]);
    ASSERT_GE(songLength, 1u);
    ASSERT_LE(songLength, 128u);
    int patterns = 0;
    for (unsigned i = 0; i < songLength; ++i) {
        patterns = std::max(patterns, static_cast<unsigned char>(mod[952 + i]) + 1);
    }
    EXPECT_EQ(mod.size(), 1084 + 1024u * patterns + sampleBytes);

    const std::set<unsigned> periods = {
        856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    int notes = 0;
    for (size_t cell = 1084; cell < 1084 + 1024u * patterns; cell += 4) {
        const unsigned char* c = reinterpret_cast<const unsigned char*>(mod.data() + cell);
        const unsigned period = (c[0] & 0x0F) << 8 | c[1];
        const int sample = (c[0] & 0xF0) | c[2] >> 4;
        if (period) {
            ++notes;
            EXPECT_TRUE(periods.count(period)) << "odd period " << period << " at " << cell;
        }
        if (sample) {
            EXPECT_TRUE(usable.count(sample)) << "empty sample " << sample << " at " << cell;
        }
    }
    EXPECT_GT(notes, 500) << "hardly any notes";
}

// It loads through Allegro's module codec (as the game plays it) and lasts over a minute
// before it loops.
TEST(MusicFile, LoadsAndLastsOverAMinuteBeforeItLoops)
{
    startAudioLibrary();
    ASSERT_TRUE(al_install_audio());
    ASSERT_TRUE(al_init_acodec_addon());
    ALLEGRO_AUDIO_STREAM* stream = al_load_audio_stream(runFile(MUSIC.file).c_str(), 4, 2048);
    ASSERT_NE(stream, nullptr);
    EXPECT_GE(al_get_audio_stream_length_secs(stream), 60.0);
    EXPECT_LE(al_get_audio_stream_length_secs(stream), 180.0);
    al_destroy_audio_stream(stream);
    al_uninstall_audio();
}

// A second, independent reader of the module agrees.
TEST(MusicFile, OpenMptReadsFourChannelsAndTheSameLength)
{
    if (!haveProgram("openmpt123")) GTEST_SKIP() << "openmpt123 is not installed";
    TempWorkFolder dir("audio");
    std::string info;
    ASSERT_EQ(run("openmpt123 --info " + runFile(MUSIC.file), &info), 0) << info;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Duration\.*:\s*(\d+):(\d+\.\d+))"))) << info;
    const double seconds = std::stoi(m[1]) * 60 + std::stod(m[2]);
    EXPECT_GE(seconds, 60.0);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Channels\.*:\s*(\d+))"))) << info;
    EXPECT_EQ(std::stoi(m[1]), 4);

    startAudioLibrary();
    ASSERT_TRUE(al_install_audio());
    ASSERT_TRUE(al_init_acodec_addon());
    ALLEGRO_AUDIO_STREAM* stream = al_load_audio_stream(runFile(MUSIC.file).c_str(), 4, 2048);
    ASSERT_NE(stream, nullptr);
    EXPECT_NEAR(al_get_audio_stream_length_secs(stream), seconds, 0.5);
    al_destroy_audio_stream(stream);
    al_uninstall_audio();
}

// The committed files are what the tools make: a changed score or synthesis without a fresh
// run of the tools shows up here.
TEST(AudioTools, RemakeTheCommittedFilesByteForByte)
{
    if (!haveProgram("lame")) GTEST_SKIP() << "lame is not installed";
    TempWorkFolder dir("audio");
    std::string out;
    ASSERT_EQ(run(kPython + " " + kTools + "/make_music.py --out made", &out), 0) << out;
    ASSERT_EQ(run(kPython + " " + kTools + "/make_effects.py --out made", &out), 0) << out;
    std::vector<const char*> files{MUSIC.file};
    for (const SoundFile& effect : SOUND_EFFECTS) files.push_back(effect.file);
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string made = readFile(std::string("made/assets/") + file);
        ASSERT_FALSE(made.empty());
        EXPECT_TRUE(made == readFile(kAssets + "/" + file)) << "differs from assets";
    }
}

// The generators read the game's own table of sound files as text: they find every row the
// game compiles, with the same file, volume and loop, in the same order.
TEST(AudioTools, ReadTheSameTableTheGameCompiles)
{
    std::string expected;
    std::vector<SoundFile> sounds{MUSIC};
    sounds.insert(sounds.end(), std::begin(SOUND_EFFECTS), std::end(SOUND_EFFECTS));
    for (const SoundFile& sound : sounds) {
        char line[256];
        std::snprintf(line, sizeof line, "%s %s %g %d\n", sound.name, sound.file, sound.volume,
                      sound.loops ? 1 : 0);
        expected += line;
    }
    std::string out;
    ASSERT_EQ(run("cd " + kTools + " && " + kPython +
                      " -c 'import sound_table as t; m, e = t.read(); "
                      "[print(s.name, s.file, \"%g\" % s.volume, int(s.loops)) for s in [m] + e]'",
                  &out),
              0)
        << out;
    EXPECT_EQ(out, expected);
}

// Each effect is a row of the table and a synthesis of the same name: the effects' generator
// refuses one without the other, and a row it cannot read, before it writes anything.
TEST(AudioTools, EffectsTableAndSynthesesMustAgree)
{
    const std::string table = readFile(kTable);
    ASSERT_FALSE(table.empty());
    const std::string last = std::string("{\"") + std::end(SOUND_EFFECTS)[-1].name + "\",";
    const size_t lastRow = table.find(last);
    ASSERT_NE(lastRow, std::string::npos) << last;
    const size_t rowStart = table.rfind('\n', lastRow) + 1;
    const std::string lastLine = table.substr(rowStart, table.find('\n', lastRow) + 1 - rowStart);
    const std::string newRow = "    {\"slip\", \"audio/slip.mp3\", FULL_VOLUME, false},\n";

    struct Case {
        const char* what;
        std::string from;
        std::string to;
        std::string reason;  // empty: agrees
    } cases[] = {
        {"the table as it is", "", "", ""},
        {"a row without a synthesis", lastLine, lastLine + newRow,
         "slip: a row of the table without a synthesis"},
        {"a synthesis without a row", lastLine, "",
         std::string(std::end(SOUND_EFFECTS)[-1].name) + ": a synthesis without a row"},
        {"a volume the table does not define", lastLine,
         lastLine + "    {\"slip\", \"audio/slip.mp3\", LOUD_VOLUME, false},\n",
         "unknown volume LOUD_VOLUME"},
        {"two rows of one name", lastLine, lastLine + lastLine, "has two rows"},
    };
    TempWorkFolder dir("audio");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = table;
        ASSERT_TRUE(replaceFirst(&edited, c.from, c.to)) << c.from;
        writeFile("SoundTable.h", edited);
        std::string out;
        const int status =
            run(kPython + " " + kTools + "/make_effects.py --check --table SoundTable.h", &out);
        if (c.reason.empty()) {
            EXPECT_EQ(status, 0) << out;
            continue;
        }
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    }
}

// The score is checked before anything is written: each mistake names itself, and the small
// score the mistakes are made in is itself fine.
TEST(AudioTools, ScoreMistakesAreRefusedWithTheirReason)
{
    const std::string good =
        "speed 6\nbpm 125\nkey G\n"
        "phrase tune G4/4 A4/4 B4/4 G4/4 | G4/16 | D5/8 r/8 | G4/16\n"
        "chords tune G | C G | D7 | G D7 G G\n"
        "section one\n"
        "  chords tune\n"
        "  lead   bell  tune\n"
        "  bass   bass  @roots-fifths\n"
        "  voice  pad   @arp\n"
        "  drums  k...s...k...s... | k...s...k...s... | k...s...k...s... | k...s...k...S...\n"
        "order one one\n";
    struct Mistake {
        const char* what;
        std::string from;
        std::string to;
        const char* reason;
    } mistakes[] = {
        {"none", "", "", nullptr},
        {"bar too long", "G4/16 | D5", "G4/18 | D5", "18 rows"},
        {"not a note", "A4/4 B4/4", "A4/4 H4/4", "not a note"},
        {"beyond the tracker", "D5/8", "D8/8", "outside the tracker"},
        {"three bars", "| G4/16\nchords", "\nchords", "3 bars"},
        {"odd chord", "C G | D7", "C G | Q7", "not a chord"},
        {"unknown section", "order one one", "order one two", "unknown section"},
        {"unknown drum", "k...S...\n", "k...X...\n", "unknown hit"},
        {"unknown style", "@arp", "@swing", "unknown voice style"},
        {"missing line", "  bass   bass  @roots-fifths\n", "", "no bass line"},
    };
    TempWorkFolder dir("audio");
    const std::string made = std::string("assets/") + MUSIC.file;
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.what);
        std::string score = good;
        ASSERT_TRUE(replaceFirst(&score, m.from, m.to)) << m.from;
        writeFile("test.score", score);
        std::remove(made.c_str());
        std::string out;
        const int status =
            run(kPython + " " + kTools + "/make_music.py --score test.score --out .", &out);
        if (!m.reason) {
            EXPECT_EQ(status, 0) << out;
            EXPECT_TRUE(fs::exists(made));
            continue;
        }
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find(m.reason), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(made)) << "wrote a module from a broken score";
    }
}
