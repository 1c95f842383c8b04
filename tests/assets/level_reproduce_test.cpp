// The committed tile sheet, overlay pieces and level tables are what the generator makes from
// the sources in tools/level: run it into a scratch folder and compare byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

using namespace testsupport;

TEST(LevelGenerator, ReproducesEveryCommittedOutputByteForByte) {
    const std::string source = SANTA_SOURCE_DIR;
    const std::string out = makeTempFolder("levelgen");
    ASSERT_FALSE(out.empty());
    const ShellResult run = runShell("/usr/bin/python3 '" + source + "/tools/level/generate.py' --out '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> names = {"assets/gfx/Tiles1.bmp", "src/world/LevelData.cpp"};
    for (int i = 1; i <= 11; ++i) names.push_back("assets/gfx/tileOver_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png");
    for (const std::string& name : names) {
        std::string made = readFile(out + "/" + name), committed = readFile(source + "/" + name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == committed) << name << " differs from what tools/level/generate.py makes";
    }
    removeFolder(out);
}
