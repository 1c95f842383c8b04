// The level compiler's guards: an edit of the level that the game cannot light, that leaves
// a wall Santa could cross, an opening his feet cannot pass or a radar zone off its reach stops
// the compiler with the place named. Each case is the shipped level with one small edit,
// compiled by tools/level/levelc.py in a scratch folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace {

struct Edit {
    const char* section;
    int row, column;
    const char* text;  // written over the line from `column` on
};

// The shipped level.txt with the edits made.
std::string editedLevel(const std::vector<Edit>& edits)
{
    std::ifstream in(std::string(SANTA_SOURCE_DIR) + "/tools/level/level.txt");
    std::string out, line, section;
    int row = -1;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.size() - 2);
            row = 0;
        } else if (row >= 0 && !line.empty() && line[0] != ';') {
            for (const Edit& e : edits)
                if (section == e.section && row == e.row) line.replace(e.column, std::string(e.text).size(), e.text);
            ++row;
        }
        out += line + "\n";
    }
    return out;
}

// Runs a Python snippet with tools/level on its path, in a scratch folder holding level.txt;
// what it printed comes back with its exit status.
testsupport::ShellResult runPython(const std::string& level, const std::string& script)
{
    const std::string folder = testsupport::makeTempFolder("guards");
    if (folder.empty()) return {-1, "no scratch folder"};
    testsupport::writeFile(folder + "/level.txt", level);
    testsupport::writeFile(folder + "/run.py", "import sys\nsys.path.insert(0, '" +
                                                   std::string(SANTA_SOURCE_DIR) + "/tools/level')\n" +
                                                   script);
    const testsupport::ShellResult result =
        testsupport::runShell("cd '" + folder + "' && /usr/bin/python3 run.py");
    testsupport::removeFolder(folder);
    return result;
}

const char* const kCompile = "import levelc\n"
                             "try:\n"
                             "    levelc.compile_level('level.txt')\n"
                             "except levelc.LevelError as e:\n"
                             "    sys.exit(str(e))\n";

TEST(LevelGuards, TheShippedLevelPasses)
{
    const testsupport::ShellResult shipped = runPython(editedLevel({}), kCompile);
    EXPECT_EQ(shipped.status, 0) << shipped.output;
}

TEST(LevelGuards, AnEditTheGameCannotLightOrThatThinsAWallNamesThePlace)
{
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::vector<const char*> expected;  // parts of the message
    } cases[] = {
        // A lamp (three L in a column) in the middle of the busiest view: one light more than
        // the lighting program has slots.
        {"a lamp too many",
         {{"objects", 10, 49, "L"}, {"objects", 11, 49, "L"}, {"objects", 12, 49, "L"}},
         {"lights can reach the window at scroll (", "slots: Santa, ", "lamp at cell (10, 49)"}},
        // The pine wood at the left edge opened: Santa can walk onto the edge column, whose
        // outer edge is a 4-pixel wall with nothing behind it.
        {"the edge column opened", {{"terrain", 10, 0, "."}},
         {"Santa can reach cell (10, 0), whose left edge is the edge of the map"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::ShellResult compiled = runPython(editedLevel(c.edits), kCompile);
        EXPECT_NE(compiled.status, 0) << "the level compiled";
        for (const char* part : c.expected)
            EXPECT_NE(compiled.output.find(part), std::string::npos) << compiled.output;
    }
}

// Each dolphin's radar zones reach as far as Santa walks in the set number of cells from its
// feeding cells: a hole in a zone, or a zone cell beyond the reach, names the cell and the walk.
TEST(LevelGuards, ARadarZoneThatMissesItsReachNamesTheCell)
{
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        const char* expected;
    } cases[] = {
        {"a hole in the inner zone", {{"codes", 34, 65, "."}},
         "cell (34, 65) is 4 cells' walk from the first dolphin's shore but not in its inner radar zone"},
        {"the inner zone's code where the outer one belongs", {{"codes", 23, 22, "N"}},
         "cell (23, 22) is 21 cells' walk from the second dolphin's shore but not in its outer radar zone"},
        {"the outer zone's last cell left out", {{"codes", 4, 53, "."}},
         "cell (4, 53) is 36 cells' walk from the first dolphin's shore but not in its outer radar zone"},
        {"a zone cell beyond the reach", {{"codes", 7, 20, "F"}},
         "cell (7, 20) is in the second dolphin's radar zone but more than 36 cells' walk from its shore"},
        {"a zone cell Santa cannot stand on", {{"codes", 12, 40, "f"}},
         "cell (12, 40) is in the first dolphin's radar zone but Santa cannot stand there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::ShellResult compiled = runPython(editedLevel(c.edits), kCompile);
        EXPECT_NE(compiled.status, 0) << "the level compiled";
        EXPECT_NE(compiled.output.find(c.expected), std::string::npos) << compiled.output;
    }
}

// Two neighbouring cells that look open must let Santa's feet (his foot box and side probes)
// pass; a gap narrower than his feet names the cells.
TEST(LevelGuards, AnOpeningSantasFeetCannotPassNamesTheCells)
{
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        const char* expected;
    } cases[] = {
        // The fence run again to one cell from the rock: 28 free pixels where the feet need 29.
        {"a fence one cell from the rock", {{"objects", 14, 48, "f"}},
         "cells (14, 47) and (15, 47) look open but Santa's feet cannot pass between them"},
        // Two rocks one cell apart: each walls 4 pixels into the cell between them.
        {"a gap of one cell between rocks", {{"terrain", 9, 20, "#.#"}},
         "cells (8, 21) and (9, 21) look open but Santa's feet cannot pass between them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::ShellResult compiled = runPython(editedLevel(c.edits), kCompile);
        EXPECT_NE(compiled.status, 0) << "the level compiled";
        EXPECT_NE(compiled.output.find(c.expected), std::string::npos) << compiled.output;
    }
    // Two bushes one cell apart leave a gap as wide as their pictures show: Santa passes.
    const testsupport::ShellResult bushes = runPython(editedLevel({{"objects", 9, 20, "b.b"}}), kCompile);
    EXPECT_EQ(bushes.status, 0) << bushes.output;
}

// A wall between two cells flagged on one side only: the cell that lacks the flag is named.
TEST(LevelGuards, AWallFlaggedOnOneSideOnlyNamesTheCellToFlag)
{
    // Cell (2, 8) is snow below the pine wood of (1, 8): both carry the wall between them.
    const testsupport::ShellResult compiled = runPython(editedLevel({}), R"(import guards, levelc
lv = levelc.compile_level('level.txt')
assert lv.objects[1 * 80 + 8] & guards.WALL_BOTTOM and lv.objects[2 * 80 + 8] & guards.WALL_TOP
lv.objects[2 * 80 + 8] &= ~guards.WALL_TOP
guards.check(lv, SystemExit)
)");
    EXPECT_NE(compiled.status, 0);
    EXPECT_NE(compiled.output.find("the wall between cells (2, 8) and (1, 8) is 4 pixels thick, beside "
                                   "cell (2, 8) that Santa can reach: flag cell (2, 8) as well"),
              std::string::npos)
        << compiled.output;
}

// What is drawn as a wall must stop Santa's feet: a stone or wood edge he can walk through, or a
// fence whose foot lets him pass, names the cells. (A grey cobbled path drawn like a wall was
// reported this way, and is why the path is now drawn as flagstones.)
TEST(LevelGuards, AClosedLookingEdgeSantasFeetCrossNamesTheCells)
{
    struct Case {
        const char* what;
        const char* script;
        const char* expected;
    } cases[] = {
        // The rock's top edge at (11, 40) unflagged on both sides: no thin wall, but no wall at all.
        {"a rock edge without its wall", R"(import guards, levelc
lv = levelc.compile_level('level.txt')
lv.objects[10 * 80 + 40] &= ~guards.WALL_BOTTOM
lv.objects[11 * 80 + 40] &= ~guards.WALL_TOP
sys.exit(guards.openings.check_openings(lv))
)",
         "cells (10, 40) and (11, 40) look closed between them but Santa's feet pass"},
        // A fence drawn on a cell whose ground has no footprint: the picture closes, the feet pass.
        {"a fence picture without its footprint", R"(import guards, levelc, tilemap
lv = levelc.compile_level('level.txt')
fence = lv.ground[7 * 80 + 27]
del tilemap.FOOTPRINTS[fence]
sys.exit(guards.openings.check_openings(lv))
)",
         "cells (7, 26) and (8, 26) look closed between them but Santa's feet pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::ShellResult compiled = runPython(editedLevel({}), c.script);
        EXPECT_NE(compiled.status, 0) << "the level passed";
        EXPECT_NE(compiled.output.find(c.expected), std::string::npos) << compiled.output;
    }
}

}  // namespace
