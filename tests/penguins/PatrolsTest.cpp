// The penguins' patrols are written once, in the game's table; the level's light guard reads
// that same table, so a patrol changed there is the patrol the guard lights.
#include <gtest/gtest.h>

#include <string>

#include "penguins/Patrols.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

namespace {

// Runs guards.patrols() on a header and returns what it printed, one "code columns rows" line
// per patrol, with its exit status.
testsupport::ShellResult guardPatrols(const std::string& header)
{
    const std::string script =
        "import sys\n"
        "sys.path.insert(0, '" + std::string(SANTA_SOURCE_DIR) + "/tools/level')\n"
        "import guards\n"
        "for code, (dc, dr) in sorted(guards.patrols(sys.argv[1]).items()):\n"
        "    print(code, dc, dr)\n";
    const std::string folder = testsupport::makeTempFolder("patrols");
    if (folder.empty()) return {-1, "no scratch folder"};
    testsupport::writeFile(folder + "/run.py", script);
    const testsupport::ShellResult result =
        testsupport::runShell("/usr/bin/python3 '" + folder + "/run.py' '" + header + "'");
    testsupport::removeFolder(folder);
    return result;
}

}  // namespace

TEST(PenguinPatrols, TheLevelGuardReadsTheGamesTableWithItsAxes)
{
    std::string expected;
    for (int i = 0; i < PENGUIN_PATROL_COUNT; ++i)
        expected += std::to_string(CELL_PENGUIN_FIRST + i) + " " +
                    std::to_string(PENGUIN_PATROLS[i].columns) + " " +
                    std::to_string(PENGUIN_PATROLS[i].rows) + "\n";
    const testsupport::ShellResult read =
        guardPatrols(std::string(SANTA_SOURCE_DIR) + "/src/penguins/Patrols.h");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, expected);
}

TEST(PenguinPatrols, ATableTheGuardCannotReadWhollyStopsIt)
{
    // One row short of the spawn codes: the guard must not light five patrols and pass.
    const std::string folder = testsupport::makeTempFolder("patrols-short");
    ASSERT_FALSE(folder.empty());
    const std::string header = folder + "/Patrols.h";
    testsupport::writeFile(header, "constexpr Patrol PENGUIN_PATROLS[PENGUIN_PATROL_COUNT] = {\n"
                                   "    {11, 0, 100},\n    {14, 0, 100},\n    {8, 0, 200},\n"
                                   "    {10, 0, 50},\n    {0, 7, 120},\n};\n");
    const testsupport::ShellResult read = guardPatrols(header);
    testsupport::removeFolder(folder);
    EXPECT_NE(read.status, 0);
    EXPECT_NE(read.output.find("5 patrols found for 6 spawn codes"), std::string::npos)
        << read.output;
}
