// The committed tile sheet, overlay pieces, level and tile tables are what the generator makes from
// the sources in tools/level: run it into a scratch folder and compare byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "world/TileTables.h"

using namespace testsupport;

TEST(LevelGenerator, ReproducesEveryCommittedOutputByteForByte) {
    const std::string source = SANTA_SOURCE_DIR;
    const std::string out = makeTempFolder("levelgen");
    ASSERT_FALSE(out.empty());
    const ShellResult run = runShell("/usr/bin/python3 '" + source + "/tools/level/generate.py' --out '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> names = {"assets/gfx/Tiles1.bmp", "src/world/LevelData.cpp", "src/world/TileTables.h"};
    for (const char* overlay : OVERLAY_FILES) names.push_back("assets/" + std::string(overlay));
    for (const std::string& name : names) {
        std::string made = readFile(out + "/" + name), committed = readFile(source + "/" + name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == committed) << name << " differs from what tools/level/generate.py makes";
    }
    removeFolder(out);
}
