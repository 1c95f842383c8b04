// Every file the game reads at run time, removed, cut to half its length, or replaced by
// random bytes of the same length, one at a time in a private copy of the run folder: the real
// game either ends with that file's fatal line and exit status, or plays on (the sound files,
// which are allowed to stay silent). Never a crash, never a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundMusic.h"
#include "audio/SoundTable.h"
#include "support/ChildProcess.h"
#include "world/TileTables.h"
#include "support/GameRunner.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

enum class Damage { Missing, Truncated, Garbage };

// What a run must come to: a fatal line with its code, or play on to a normal shut-down.
struct Outcome {
    int code;          // 0: plays on
    const char* line;  // the fatal message (after "FATAL:  ")
};
constexpr Outcome kPlaysOn{0, ""};

struct FaultRow {
    const char* file;
    Outcome missing;
    Outcome truncated;
    Outcome garbage;
    bool sound;
    Outcome truncatedOr = {-1, ""};  // a second outcome a cut file may equally have
};

FaultRow fatal(const char* file, int code, const char* line)
{
    return {file, {code, line}, {code, line}, {code, line}, false};
}
FaultRow sound(const char* file) { return {file, kPlaysOn, kPlaysOn, kPlaysOn, true}; }
// The window's icon and the program that scales the picture between whole scales: without them
// the window has the desktop's icon, and a scaled picture is drawn softer.
FaultRow optional(const char* file) { return {file, kPlaysOn, kPlaysOn, kPlaysOn, false}; }

// The library compiles each source as it attaches it, so a broken file fails there. A source
// cut short may still compile (a fragment with no main) and then fails when the program is
// linked: which of the two depends on where the cut falls.
FaultRow shader(const char* file, const char* attachLine, const char* buildLine)
{
    FaultRow row = fatal(file, 123, attachLine);
    row.truncatedOr = {124, buildLine};
    return row;
}

const char* const kIdle = "Error loading one of gfx/santa/santa_idle_01/02/03/04/05.png";
const char* const kRun = "Error loading one of gfx/santa/santa_run_01/02/03/04.png";

std::vector<FaultRow> table()
{
    std::vector<FaultRow> rows = {
        fatal("gfx/manaspc.ttf", 921, "Unable to load ttf font: gfx/manaspc.ttf"),
        fatal("gfx/title.png", 1011, "Error loading gfx/title.png"),
        fatal("gfx/icon_santa.png", 919, "Unable to load gfx/icon_santa.png"),
        fatal("gfx/icon_fish.png", 918, "Unable to load gfx/icon_fish.png"),
        fatal("gfx/santa/santa_idle_01.png", 19, kIdle),
        fatal("gfx/santa/santa_idle_02.png", 19, kIdle),
        fatal("gfx/santa/santa_idle_03.png", 19, kIdle),
        fatal("gfx/santa/santa_idle_04.png", 19, kIdle),
        fatal("gfx/santa/santa_idle_05.png", 19, kIdle),
        fatal("gfx/santa/santa_run_01.png", 19, kRun),
        fatal("gfx/santa/santa_run_02.png", 19, kRun),
        fatal("gfx/santa/santa_run_03.png", 19, kRun),
        fatal("gfx/santa/santa_run_04.png", 19, kRun),
        fatal("gfx/santa/footstep_snow_01.png", 37, "Error loading gfx/santa/footstep_snow_01.png"),
        fatal("gfx/santa/santa_frozen.png", 36, "Unable to load gfx/santa/santa_frozen.png"),
        fatal("gfx/santa/santa_fish.png", 36, "Unable to load gfx/santa/santa_fish.png"),
        fatal("gfx/dolphin_main.png", 36, "Unable to load gfx/dolphin_main.png"),
        fatal("gfx/dolphin_reflect.png", 36, "Unable to load gfx/dolphin_reflect.png"),
        fatal("gfx/radar_bg.png", 36, "Unable to load gfx/radar_bg.png"),
        fatal("gfx/radar_bar.png", 36, "Unable to load gfx/radar_bar.png"),
        // Allegro's BMP reader would take a short file and leave the rows it lacks blank; the
        // map refuses a tile sheet shorter than its header says.
        fatal("gfx/Tiles1.bmp", 211, "Unable to load gfx/Tiles1.bmp"),
        fatal("gfx/penguin/penguin_idle_01.png", 977, "Unable to load gfx/penguin_idle_01.png"),
        fatal("gfx/penguin/penguin_idle_02.png", 977, "Unable to load gfx/penguin_idle_02.png"),
        fatal("gfx/penguin/penguin_idle_03.png", 977, "Unable to load gfx/penguin_idle_03.png"),
        fatal("gfx/penguin/penguin_running_01.png", 977, "Unable to load gfx/penguin_running_01.png"),
        fatal("gfx/penguin/penguin_running_02.png", 977, "Unable to load gfx/penguin_running_02.png"),
        fatal("gfx/penguin/penguin_running_03.png", 977, "Unable to load gfx/penguin_running_03.png"),
        fatal("gfx/penguin/penguin_running_04.png", 977, "Unable to load gfx/penguin_running_04.png"),
        fatal("gfx/penguin/alarm_mark.png", 977, "Unable to load gfx/penguin/alarm_mark.png"),
        fatal("gfx/snowflake.png", 178, "Unable to load gfx/snowflake.png"),
        shader("shader_vertex.glsl", "Error attaching shaderLights (/shader_vertex.glsl...)",
               "Error building shaderLights..."),
        shader("shader_lights.glsl", "Error attaching shaderLights (/shader_lights.glsl...)",
               "Error building shaderLights..."),
        shader("shader_clear.glsl", "Error attaching shaderClear (/shader_clear.glsl...)...",
               "Error building shaderClear..."),
        optional("gfx/app_icon_16.png"),
        optional("gfx/app_icon_32.png"),
        optional("gfx/app_icon_48.png"),
        optional("gfx/app_icon_64.png"),
        optional("shader_scale.glsl"),
    };
    rows.push_back(sound(MUSIC.file));
    for (const SoundFile& effect : SOUND_EFFECTS) rows.push_back(sound(effect.file));
    return rows;
}

const std::vector<FaultRow>& rows()
{
    static const std::vector<FaultRow> all = [] {
        std::vector<FaultRow> r = table();
        static std::vector<std::string> text;  // stable storage for the generated names
        text.reserve(2 * OVERLAY_COUNT);
        for (int i = 1; i <= OVERLAY_COUNT; ++i) {
            char file[32];
            std::snprintf(file, sizeof file, "gfx/tileOver_%02d.png", i);
            text.push_back(file);
            text.push_back(std::string("Unable to load ") + file);
        }
        for (size_t i = 0; i < text.size(); i += 2)
            r.push_back(fatal(text[i].c_str(), 211, text[i + 1].c_str()));
        return r;
    }();
    return all;
}

// Damages one file of the run folder. A link (the font) is replaced by a plain file.
bool damage(const std::string& path, Damage how)
{
    const std::string bytes = readFile(path);
    if (bytes.empty()) return false;
    if (!fs::remove(path)) return false;
    switch (how) {
    case Damage::Missing: break;
    case Damage::Truncated: writeFile(path, bytes.substr(0, bytes.size() / 2)); break;
    case Damage::Garbage: {
        std::mt19937 random(20241224);
        std::string noise(bytes.size(), '\0');
        for (char& ch : noise) ch = static_cast<char>(random() & 0xff);
        writeFile(path, noise);
        break;
    }
    }
    return true;
}

const char* damageName(Damage how)
{
    switch (how) {
    case Damage::Missing: return "missing";
    case Damage::Truncated: return "truncated";
    case Damage::Garbage: return "garbage";
    }
    return "";
}

Outcome expected(const FaultRow& row, Damage how)
{
    switch (how) {
    case Damage::Missing: return row.missing;
    case Damage::Truncated: return row.truncated;
    case Damage::Garbage: return row.garbage;
    }
    return kPlaysOn;
}

// Generous: a fatal run ends within about two seconds here; past this it hangs.
constexpr double kHangSeconds = 20;

using FaultCase = std::tuple<size_t, Damage>;

class FaultTable : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, EndsWithItsFatalLineOrPlaysOn)
{
    const FaultRow& row = rows()[std::get<0>(GetParam())];
    const Damage how = std::get<1>(GetParam());
    const Outcome want = expected(row, how);
    PrivateDisplay screen;  // the keys below reach this game and no other test's
    ASSERT_TRUE(screen.ready()) << "no virtual screen (Xvfb)";
    const std::string folder = makeRunFolder("fault");
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(damage(folder + "/" + row.file, how)) << row.file;

    // In the sanitizer build the exit status must stay the game's own: leaks are the soak's
    // business (LeakSanitizer would turn every exit into its own status).
    GameProcess game(folder, {"ASAN_OPTIONS=detect_leaks=0"}, screen.name());
    ChildResult result;
    if (want.code != 0) {
        result = game.wait(kHangSeconds);
        ASSERT_FALSE(result.timedOut) << "hung: killed after " << kHangSeconds << " s";
        EXPECT_EQ(result.signal, 0) << "crashed";
        const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
        ASSERT_FALSE(log.empty());
        const Outcome other = how == Damage::Truncated ? row.truncatedOr : Outcome{-1, ""};
        const bool isOther = other.code > 0 && result.status == other.code % 256 &&
                             log.back() == std::string("FATAL:  ") + other.line;
        if (!isOther) {
            EXPECT_EQ(result.status, want.code % 256);
            EXPECT_EQ(log.back(), std::string("FATAL:  ") + want.line);
        }
        RecordProperty("seconds", std::to_string(result.seconds));
    } else {
        ASSERT_TRUE(waitForGameLoop(folder, kHangSeconds))
            << "never reached the start screen";
        // Play, then walk left from the start into the sea: the music and the fall's sound.
        sleepSeconds(0.5);
        game.key("space");
        sleepSeconds(0.5);
        game.keyDown("Left");
        sleepSeconds(2.0);
        game.keyUp("Left");
        sleepSeconds(0.5);
        ASSERT_TRUE(game.running()) << "ended while playing";
        ASSERT_TRUE(game.closeWindow());
        result = game.wait(kHangSeconds);
        ASSERT_FALSE(result.timedOut) << "hung on the way out";
        EXPECT_EQ(result.signal, 0) << "crashed";
        EXPECT_EQ(result.status, 0);
        const std::vector<std::string> log = readLines(folder + "/GameLog.txt");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "Log:  PenguinSystem deleted succussfully");
        for (const std::string& line : log) EXPECT_EQ(line.rfind("FATAL", 0), std::string::npos) << line;
    }

    if (row.sound) {
        // Every effect and the music, through the game's sound object, from the damaged folder;
        // the run above only reaches the music and the fall.
        const ChildResult child = runInChild(
            [&] {
                if (chdir(folder.c_str()) != 0) _exit(3);
                _SoundMusic soundMusic;
                soundMusic.rewindMusic();
                soundMusic.resumeMusic();
                soundMusic.playSuccess();
                soundMusic.playVictory();
                soundMusic.playLose();
                soundMusic.playDolphinSpeak();
                soundMusic.playPeng();
                sleepSeconds(1.5);
                soundMusic.stopPeng();
                soundMusic.pauseMusic();
            },
            kHangSeconds);
        EXPECT_FALSE(child.timedOut) << "sound hung";
        EXPECT_EQ(child.signal, 0) << "sound crashed";
        EXPECT_TRUE(child.exited && child.status == 0);
    }
    if (!HasFailure()) removeFolder(folder);
}

std::vector<FaultCase> allCases()
{
    std::vector<FaultCase> cases;
    for (size_t i = 0; i < rows().size(); ++i)
        for (Damage how : {Damage::Missing, Damage::Truncated, Damage::Garbage}) cases.emplace_back(i, how);
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info)
{
    std::string name = rows()[std::get<0>(info.param)].file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + damageName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Files, FaultTable, ::testing::ValuesIn(allCases()), caseName);

// The table must grow with the game: a file added to the run folder without a row fails here.
TEST(FaultTableCoverage, HasOneRowForEveryFileTheGameReads)
{
    std::set<std::string> inRunFolder;
    for (const auto& entry : fs::recursive_directory_iterator(SANTA_RUN_DIR)) {
        if (entry.is_directory()) continue;
        const std::string rel = entry.path().lexically_relative(SANTA_RUN_DIR).string();
        if (rel != "silent-santa" && rel != "GameLog.txt") inRunFolder.insert(rel);
    }
    std::set<std::string> inTable;
    for (const FaultRow& row : rows()) EXPECT_TRUE(inTable.insert(row.file).second) << row.file << " twice";
    EXPECT_EQ(inTable, inRunFolder);
}

}  // namespace
