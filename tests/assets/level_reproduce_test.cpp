// The committed tile sheet, overlay pieces, level and tile tables are what the generator makes from
// the sources in tools/level: run it into a scratch folder and compare byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/GameRunner.h"
#include "world/TileTables.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(LevelGenerator, ReproducesEveryCommittedOutputByteForByte) {
    const std::string source = SANTA_SOURCE_DIR;
    char tmpl[] = "/tmp/santa-levelgen-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string out = tmpl;
    const std::string cmd = "/usr/bin/python3 '" + source + "/tools/level/generate.py' --out '" + out + "' > '" + out +
                            "/files.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(out + "/files.txt");
    std::vector<std::string> names = {"assets/gfx/Tiles1.bmp", "src/world/LevelData.cpp", "src/world/TileTables.h"};
    for (const char* overlay : OVERLAY_FILES) names.push_back("assets/" + std::string(overlay));
    for (const std::string& name : names) {
        std::string made = slurp(out + "/" + name), committed = slurp(source + "/" + name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == committed) << name << " differs from what tools/level/generate.py makes";
    }
    testsupport::removeFolder(out);
}
