// The installed game: `cmake --install` into a temporary prefix, the launcher started under the
// test's X display from a fresh home folder, and the .deb that CPack builds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundTable.h"
#include "support/GameRunner.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const std::string kData = "share/games/silent-santa";
const std::string kLauncher = "games/silent-santa";
const std::string kProgram = "lib/games/silent-santa/silent-santa";
// The sanitizer build's game keeps its own exit status; leaks are the soak's business.
const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

std::string shellQuote(const std::string& s) { return "'" + s + "'"; }

// Every file of the run folder except the program, relative to it: what the game reads.
std::set<std::string> runFolderData()
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(SANTA_RUN_DIR)) {
        if (entry.is_directory()) continue;
        const std::string rel = entry.path().lexically_relative(SANTA_RUN_DIR).string();
        if (rel != "silent-santa" && rel != "GameLog.txt") files.insert(rel);
    }
    return files;
}

// The text between the first `open` after `from` and the next `close`; "" when missing.
std::string between(const std::string& text, const std::string& open, const std::string& close,
                    size_t from = 0)
{
    const size_t start = text.find(open, from);
    if (start == std::string::npos) return "";
    const size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

// The version of the changelog's newest entry: "silent-santa (1.0.0) unstable; ...".
std::string changelogVersion(const std::string& changelogGz)
{
    const ShellResult top = runShell("gzip -dc " + shellQuote(changelogGz) + " | head -n 1");
    return top.status == 0 ? between(top.output, "silent-santa (", ")") : "";
}

// One install for the whole suite: installing is the slow part and every test reads it.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = makeTempFolder("install");
        prefix_ = root_ + "/prefix";
        const ShellResult install =
            runShell("cmake --install " + shellQuote(SANTA_BINARY_DIR) + " --prefix " + shellQuote(prefix_));
        installStatus_ = install.status;
        installOutput_ = install.output;
    }
    static void TearDownTestSuite()
    {
        if (!keep_) removeFolder(root_);
    }
    void SetUp() override { ASSERT_EQ(installStatus_, 0) << installOutput_; }
    void TearDown() override { keep_ = keep_ || HasFailure(); }

    // Starts the installed launcher with HOME (and XDG_DATA_HOME, when given) set.
    ChildResult playAndClose(const std::string& home, const std::string& dataHome,
                           const std::string& runFolder)
    {
        GameProcess game(root_, {"HOME=" + home, "XDG_DATA_HOME=" + dataHome, kNoLeakCheck}, "",
                         prefix_ + "/" + kLauncher);
        const bool started = waitForGameLoop(runFolder);
        EXPECT_TRUE(started) << "no game log in " << runFolder;
        if (started) {
            sleepSeconds(0.3);
            EXPECT_TRUE(game.closeWindow());
        }
        return game.wait(10);
    }

    static std::string root_, prefix_, installOutput_;
    static int installStatus_;
    static bool keep_;
};
std::string Installed::root_, Installed::prefix_, Installed::installOutput_;
int Installed::installStatus_ = -1;
bool Installed::keep_ = false;

// The width and height a PNG file's header declares; 0 x 0 when it is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto be32 = [&](size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

const unsigned kIconSizes[] = {16, 32, 48, 64, 128, 256};

std::string iconPath(unsigned size)
{
    const std::string n = std::to_string(size);
    return "share/icons/hicolor/" + n + "x" + n + "/apps/silent-santa.png";
}

TEST_F(Installed, LaysOutProgramLauncherDataMenuEntryIconsAndDocuments)
{
    struct Expect {
        std::string path;
        bool executable;
    };
    std::vector<Expect> table = {
        {kLauncher, true},
        {kProgram, true},
        {"share/applications/silent-santa.desktop", false},
        {"share/man/man6/silent-santa.6.gz", false},
        {"share/doc/silent-santa/copyright", false},
        {"share/doc/silent-santa/changelog.gz", false},
    };
    for (unsigned size : kIconSizes) table.push_back({iconPath(size), false});
    for (const Expect& e : table) {
        SCOPED_TRACE(e.path);
        const std::string path = prefix_ + "/" + e.path;
        ASSERT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(access(path.c_str(), X_OK) == 0, e.executable);
    }
    // Each icon is the square PNG its folder promises.
    for (unsigned size : kIconSizes) {
        SCOPED_TRACE(iconPath(size));
        EXPECT_EQ(pngSize(readFile(prefix_ + "/" + iconPath(size))), std::make_pair(size, size));
    }
}

TEST_F(Installed, AppStreamMetadataValidatesAndNamesTheChangelogsRelease)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(prefix_ + "/share/metainfo"))
        found.push_back(entry.path());
    ASSERT_EQ(found.size(), 1u);
    const std::string file = found.front().string();
    const std::string xml = readFile(file);
    // Software centres find the file by the component's id.
    EXPECT_EQ(found.front().filename().string(), between(xml, "<id>", "</id>") + ".metainfo.xml");
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">silent-santa.desktop</launchable>"),
              std::string::npos);

    const ShellResult validate = runShell("appstreamcli validate --no-net " + shellQuote(file));
    EXPECT_EQ(validate.status, 0) << validate.output;

    // The newest release it lists is the changelog's newest entry.
    const std::string version = changelogVersion(prefix_ + "/share/doc/silent-santa/changelog.gz");
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(between(xml, "<release version=\"", "\""), version);
}

// The text of a standalone "License: NAME" paragraph of a Debian copyright file, its lines
// un-indented and " ." turned back into empty lines.
std::string licenceParagraph(const std::string& copyright, const std::string& name)
{
    const size_t at = copyright.find("\n\nLicense: " + name + "\n");
    if (at == std::string::npos) return "";
    std::istringstream in(copyright.substr(copyright.find('\n', at + 2) + 1));
    std::string line, text;
    while (std::getline(in, line) && !line.empty() && line[0] == ' ')
        text += (line == " ." ? "" : line.substr(1)) + "\n";
    return text;
}

TEST_F(Installed, CopyrightFileCarriesBothLicenceTextsInFull)
{
    const std::string copyright = readFile(prefix_ + "/share/doc/silent-santa/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    struct Licence {
        const char* name;
        const char* file;
        const char* firstLine;
    };
    for (const Licence& l : {Licence{"Expat", "/LICENSE", "Permission is hereby granted"},
                             Licence{"CC-BY-4.0", "/LICENSE-assets", "Attribution 4.0 International\n"}}) {
        SCOPED_TRACE(l.name);
        const std::string source = readFile(std::string(SANTA_SOURCE_DIR) + l.file);
        const size_t start = ("\n" + source).find(std::string("\n") + l.firstLine);
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ(licenceParagraph(copyright, l.name), source.substr(start));
    }
    // The font keeps its own licence, named and pointed to.
    EXPECT_NE(copyright.find("License: OFL-1.1\n"), std::string::npos);
}

TEST_F(Installed, DataHoldsEveryFileOfTheRunFolderAndTheFontResolves)
{
    std::set<std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator(prefix_ + "/" + kData)) {
        if (entry.is_directory()) continue;
        installed.insert(entry.path().lexically_relative(prefix_ + "/" + kData).string());
    }
    EXPECT_EQ(installed, runFolderData());
    for (const std::string& file : installed) {
        SCOPED_TRACE(file);
        const std::string path = prefix_ + "/" + kData + "/" + file;
        // A link (the font) must reach a real file, and the same bytes the game was built with.
        ASSERT_TRUE(fs::exists(path)) << "dangling";
        EXPECT_EQ(readFile(path), readFile(std::string(SANTA_RUN_DIR) + "/" + file));
    }
}

TEST_F(Installed, MenuEntryStartsTheLauncherByNameWithTheIcon)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(readFile(prefix_ + "/share/applications/silent-santa.desktop"));
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            group = line;
            continue;
        }
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        if (group == "[Desktop Entry]") keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Silent Santa");
    EXPECT_EQ(keys["Exec"], "silent-santa");  // /usr/games and /usr/local/games are on PATH
    EXPECT_EQ(keys["Icon"], "silent-santa");
    EXPECT_EQ(keys["Terminal"], "false");
    EXPECT_NE(keys["Categories"].find("Game;"), std::string::npos);
    if (runShell("command -v desktop-file-validate").status == 0) {
        const ShellResult v = runShell("desktop-file-validate " +
                              shellQuote(prefix_ + "/share/applications/silent-santa.desktop"));
        EXPECT_EQ(v.status, 0) << v.output;
    }
}

// The launcher's per-user folder: where it is, and what it does with what it finds there.
struct LauncherCase {
    const char* name;
    bool xdgDataHome;     // XDG_DATA_HOME set, else the folder is under HOME
    const char* leftover; // a file found in the folder before the start: "" none
    bool leftoverIsLink;  // the leftover is a link to nothing (an old version's)
    bool leftoverStays;
};

void PrintTo(const LauncherCase& c, std::ostream* os) { *os << c.name; }

class Launcher : public Installed, public ::testing::WithParamInterface<LauncherCase> {};

TEST_P(Launcher, RunsTheGameFromTheUsersFolderWithLinksToTheData)
{
    const LauncherCase c = GetParam();
    const std::string home = makeTempFolder("home");
    ASSERT_FALSE(home.empty());
    const std::string dataHome = c.xdgDataHome ? home + "/data" : "";
    const std::string run = (c.xdgDataHome ? dataHome : home + "/.local/share") + "/silent-santa";
    if (*c.leftover) {
        fs::create_directories(run);
        if (c.leftoverIsLink) {
            fs::create_symlink(prefix_ + "/gone/old.png", run + "/" + c.leftover);
        } else {
            std::ofstream(run + "/" + c.leftover) << "the player's own";
        }
    }

    const ChildResult result = playAndClose(home, dataHome, run);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> log = readLines(run + "/GameLog.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Log:  Application started");
    EXPECT_EQ(log.back(), "Log:  PenguinSystem deleted succussfully");

    // Each top-level entry of the data is a link into the installation.
    for (const auto& entry : fs::directory_iterator(prefix_ + "/" + kData)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_symlink(run + "/" + name));
        EXPECT_TRUE(fs::equivalent(run + "/" + name, entry.path()));
    }
    if (*c.leftover) {
        const std::string path = run + "/" + c.leftover;
        EXPECT_EQ(fs::symlink_status(path).type() != fs::file_type::not_found, c.leftoverStays);
        if (c.leftoverStays) {
            EXPECT_EQ(readFile(path), "the player's own");
        }
    }
    if (!HasFailure()) removeFolder(home);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Launcher,
    ::testing::Values(LauncherCase{"underHome", false, "", false, false},
                      LauncherCase{"underXdgDataHome", true, "", false, false},
                      LauncherCase{"oldLinkToNothingRemoved", false, "old.png", true, false},
                      LauncherCase{"playersOwnFileKept", false, "notes.txt", false, true}),
    [](const ::testing::TestParamInfo<LauncherCase>& info) { return std::string(info.param.name); });

TEST_F(Installed, RunsFromAnotherFolderAfterTheWholeInstallationMoved)
{
    // The launcher finds the program and the data beside itself, wherever the prefix is.
    const std::string moved = root_ + "/moved";
    fs::rename(prefix_, moved);
    const std::string home = makeTempFolder("home");
    GameProcess game(root_, {"HOME=" + home, "XDG_DATA_HOME=", kNoLeakCheck}, "", moved + "/" + kLauncher);
    const std::string run = home + "/.local/share/silent-santa";
    const bool started = waitForGameLoop(run);
    if (started) game.closeWindow();
    const ChildResult result = game.wait(10);
    const bool linkedToMoved = fs::exists(run + "/gfx") &&
                               fs::equivalent(run + "/gfx", moved + "/" + kData + "/gfx");
    fs::rename(moved, prefix_);
    ASSERT_TRUE(started);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(linkedToMoved);
    if (!HasFailure()) removeFolder(home);
}

TEST_F(Installed, LauncherSaysWhatIsMissingWhenTheDataIsGone)
{
    const std::string data = prefix_ + "/" + kData;
    fs::rename(data, data + ".away");
    const std::string home = makeTempFolder("home");
    const ShellResult run = runShell("HOME=" + shellQuote(home) + " " + shellQuote(prefix_ + "/" + kLauncher));
    fs::rename(data + ".away", data);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("installation incomplete"), std::string::npos) << run.output;
    removeFolder(home);
}

// --- the Debian package ---------------------------------------------------------------------

// Builds the .deb with CPack into `out`; its path, "" on failure (the reason in `log`).
std::string buildDeb(const std::string& out, std::string& log)
{
    const ShellResult pack = runShell("cd " + shellQuote(out) + " && cpack -G DEB --config " +
                             shellQuote(std::string(SANTA_BINARY_DIR) + "/CPackConfig.cmake"));
    log = pack.output;
    if (pack.status != 0) return "";
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb") return entry.path().string();
    return "";
}

TEST(DebianPackage, HoldsTheInstallUnderUsrDependsOnAllegroAndTheFontAndStarts)
{
    const std::string out = makeTempFolder("deb");
    ASSERT_FALSE(out.empty());
    std::string log;
    const std::string deb = buildDeb(out, log);
    ASSERT_FALSE(deb.empty()) << log;

    const ShellResult fields = runShell("dpkg-deb -f " + shellQuote(deb) + " Package Section Depends");
    ASSERT_EQ(fields.status, 0) << fields.output;
    // The package names of the Depends field, without their versions.
    std::set<std::string> depends;
    std::istringstream field(fields.output.substr(fields.output.find("Depends:") + 8));
    std::string item;
    while (std::getline(field, item, ',')) {
        std::istringstream words(item);
        std::string name;
        if (words >> name) depends.insert(name);
    }
    for (const char* package : {"liballegro5.2", "liballegro-image5.2", "liballegro-ttf5.2",
                                "liballegro-audio5.2", "liballegro-acodec5.2", "fonts-dotgothic16"})
        EXPECT_EQ(depends.count(package), 1u) << package << " missing from " << fields.output;
    EXPECT_NE(fields.output.find("Package: silent-santa"), std::string::npos);
    EXPECT_NE(fields.output.find("Section: games"), std::string::npos);

    const ShellResult contents = runShell("dpkg-deb -c " + shellQuote(deb));
    ASSERT_EQ(contents.status, 0);
    for (const std::string& path : std::vector<std::string>{
             "./usr/" + kLauncher, "./usr/" + kProgram, "./usr/share/applications/silent-santa.desktop",
          "./usr/share/icons/hicolor/48x48/apps/silent-santa.png",
          "./usr/" + kData + "/gfx/title.png", "./usr/" + kData + "/shader_lights.glsl",
          "./usr/" + kData + "/" + MUSIC.file}) {
        EXPECT_NE(contents.output.find(" " + path + "\n"), std::string::npos) << path;
    }
    // The font link stays inside /usr, relative, as Debian wants links there.
    EXPECT_NE(contents.output.find("./usr/" + kData +
                                   "/gfx/manaspc.ttf -> ../../../fonts/truetype/dotgothic16/"),
              std::string::npos);

    const std::string root = out + "/root";
    ASSERT_EQ(runShell("dpkg-deb -x " + shellQuote(deb) + " " + shellQuote(root)).status, 0);
    // Software centres would list it: the metadata, its desktop entry and icons agree.
    const ShellResult tree = runShell("appstreamcli validate-tree --no-net " + shellQuote(root));
    EXPECT_EQ(tree.status, 0) << tree.output;

    // The package's own files, unpacked into a folder, start the game. The font link leads to
    // where the font package puts its font, so the same place in the folder links to it.
    const std::string font = "/usr/" + kData + "/gfx/manaspc.ttf";
    const fs::path systemFont = (fs::path(font).parent_path() / fs::read_symlink(root + font)).lexically_normal();
    ASSERT_TRUE(fs::is_regular_file(systemFont)) << systemFont;
    fs::create_directories(root + systemFont.parent_path().string());
    fs::create_symlink(systemFont, root + systemFont.string());
    const std::string home = out + "/home";
    fs::create_directories(home);
    GameProcess game(out, {"HOME=" + home, "XDG_DATA_HOME=", kNoLeakCheck}, "", root + "/usr/" + kLauncher);
    const std::string run = home + "/.local/share/silent-santa";
    const bool started = waitForGameLoop(run);
    if (started) game.closeWindow();
    const ChildResult result = game.wait(10);
    ASSERT_TRUE(started);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readLines(run + "/GameLog.txt").back(), "Log:  PenguinSystem deleted succussfully");
    if (!HasFailure()) removeFolder(out);
}

TEST(DebianPackage, LintianFindsNothingAndTheVersionIsTheChangelogs)
{
    const std::string out = makeTempFolder("lintian");
    ASSERT_FALSE(out.empty());
    std::string log;
    const std::string deb = buildDeb(out, log);
    ASSERT_FALSE(deb.empty()) << log;

    // Errors and warnings, and the informational tags too: they are where lintian reports
    // missing hardening and sections a stripped binary should not carry.
    const ShellResult lint = runShell("lintian --display-info " + shellQuote(deb));
    std::istringstream lines(lint.output);
    std::string line, tags;
    while (std::getline(lines, line))
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0 || line.rfind("I: ", 0) == 0)
            tags += line + "\n";
    EXPECT_TRUE(lint.status == 0 && tags.empty()) << "lintian (status " << lint.status << "):\n"
                                                  << lint.output;

    const ShellResult version = runShell("dpkg-deb -f " + shellQuote(deb) + " Version");
    const std::string root = out + "/root";
    ASSERT_EQ(runShell("dpkg-deb -x " + shellQuote(deb) + " " + shellQuote(root)).status, 0);
    const std::string newest = changelogVersion(root + "/usr/share/doc/silent-santa/changelog.gz");
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(version.output, newest + "\n");
    if (!HasFailure()) removeFolder(out);
}

}  // namespace
