/*
 * Checks that the light-slot helpers and the vertex shader agree on the lighting uniforms. For
 * each of the five uniform arrays, the name formatted for a slot must read back as that slot, and
 * names that name no valid slot must read as -1. Santa, the map lights and the penguins must take
 * slots in that order below LIGHT_COUNT, and shader_vertex.glsl must declare every array with
 * LIGHT_COUNT entries.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/LightSlots.h"
#include "support/Files.h"
#include "world/TileTables.h"

namespace {

struct UniformCase {
    LightUniform uniform;
    const char* array;
};
const UniformCase UNIFORMS[] = {
    {LightUniform::Alive, "lightAlive"}, {LightUniform::X, "lightX"},
    {LightUniform::Y, "lightY"},         {LightUniform::Diffuse, "lightDiffuse"},
    {LightUniform::Power, "lightPower"},
};

TEST(LightSlots, EachUniformsNameReadsBackToItsSlot)
{
    for (const UniformCase& u : UNIFORMS) {
        // 0 and 31 are the ends of the range that lightSlotOf accepts, as the next test's
        // rejection of 32 and -1 shows; 19 and 20 lie on either side of a middle boundary.
        for (int slot : {0, 7, 19, 20, 31}) {
            SCOPED_TRACE(std::string(u.array) + " " + std::to_string(slot));
            // 32 bytes leave room for the longest name formed here, "lightDiffuse[31]", and its
            // terminator.
            char name[32];
            formatLightUniform(name, u.uniform, slot);
            EXPECT_EQ(std::string(name), std::string(u.array) + "[" + std::to_string(slot) + "]");
            EXPECT_EQ(lightSlotOf(name), slot);
        }
    }
}

TEST(LightSlots, ANameOfNoSlotReadsAsNone)
{
    for (const char* name : {"daylight", "tint", "lightX[32]", "lightX[-1]", "lightX[", "lightX"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lightSlotOf(name), -1);
    }
}

TEST(LightSlots, SantaTheLevelAndEveryPenguinCodeHaveSlotsOfTheirOwn)
{
    EXPECT_LT(SANTA_LIGHT, FIRST_MAP_LIGHT);
    EXPECT_LE(FIRST_MAP_LIGHT, LAST_MAP_LIGHT);
    EXPECT_EQ(penguinLightSlot(0), LAST_MAP_LIGHT + 1);
    // The slot of the last penguin the level's codes can spawn is still in the program.
    EXPECT_LT(penguinLightSlot(CELL_PENGUIN_LAST - CELL_PENGUIN_FIRST), LIGHT_COUNT);
}

TEST(LightSlots, TheProgramDeclaresEveryArrayWithTheSlotCount)
{
    const std::string source = testsupport::readFile(testsupport::runFolder() + "/shader_vertex.glsl");
    ASSERT_FALSE(source.empty()) << "shader_vertex.glsl in the run folder";
    for (const UniformCase& u : UNIFORMS) {
        SCOPED_TRACE(u.array);
        std::smatch size;
        // Captures N from a declaration "uniform <type> <array>[N]"; if an array has no such
        // declaration, ASSERT ends the test before stoi reads an empty match.
        ASSERT_TRUE(std::regex_search(source, size,
                                      std::regex("uniform \\w+ " + std::string(u.array) + "\\[(\\d+)\\]")));
        EXPECT_EQ(std::stoi(size[1]), LIGHT_COUNT);
    }
}

}  // namespace
