/*
 * Tests _ShaderSystem against a real OpenGL display. It covers the uniform names that init
 * formats, the values its writers put into the lighting and clear programs, and which program each
 * writer leaves current. It also covers where map and penguin lights are placed, the pixels of a
 * lit picture, and the exit codes for broken shader sources. Each fixture test works in a
 * temporary folder holding copies of the three GLSL files and plain 8x8 PNGs at the penguin sprite
 * paths. Uniforms are read back with glGetUniform through the program object that Allegro exposes.
 * Start-up failures end the process, so they run in a child through runChildBody.
 */
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "EffectsFixtures.h"
#include "effects/ShaderSystem.h"
#include "penguins/PenguinSystem.h"
#include "world/LevelData.h"
#include "world/Map.h"

using namespace effects_test;

namespace {

// SetUp writes each of these paths as a plain 8x8 PNG, so any code that loads these sprites finds
// a file.
const char* const kPenguinSprites[] = {
    "gfx/penguin/penguin_idle_01.png",    "gfx/penguin/penguin_idle_02.png",
    "gfx/penguin/penguin_idle_03.png",    "gfx/penguin/penguin_running_01.png",
    "gfx/penguin/penguin_running_02.png", "gfx/penguin/penguin_running_03.png",
    "gfx/penguin/penguin_running_04.png", "gfx/penguin/alarm_mark.png"};

// An empty level of the shipped size; cells are filled by the tests.
void makeEmptyLevel(_Map& map)
{
    // Every cell starts at 0, which no test treats as a light, so only the cells that putCode
    // fills matter.
    map.rows = LEVEL_ROWS;
    map.columns = LEVEL_COLUMNS;
    map.objectLayer.assign(LEVEL_ROWS, std::vector<int16_t>(LEVEL_COLUMNS, 0));
    map.groundLayer.assign(LEVEL_ROWS, std::vector<int16_t>(LEVEL_COLUMNS, 0));
}

void putCode(_Map& map, int row, int column, int code, int wallFlags = 0)
{
    // The code goes in the high byte and the wall flags in the low byte. For example, code 105
    // with flags 15 is stored as 105 * 256 + 15 = 26895. Codes up to 127 fit in int16_t.
    map.objectLayer[row][column] = static_cast<int16_t>((code << 8) | wallFlags);
}

GLint currentProgram()
{
    GLint program = 0;
    // GL_CURRENT_PROGRAM reads 0 when no program is in use.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

class ShaderSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown compares the directory against this value after the work folder is released, so
        // the folder must restore the directory it changed into.
        oldFolder = std::filesystem::current_path().string();
        work = std::make_unique<TempWorkFolder>(
            "shaders", std::vector<std::string>{"shader_vertex.glsl", "shader_lights.glsl",
                                                "shader_clear.glsl"});
        folder = work->path();
        startAllegro();
        for (const char* sprite : kPenguinSprites)
            ASSERT_TRUE(savePng(folder + "/" + sprite, 8, 8, al_map_rgb(20, 20, 30)));
        // The display is created after the sprite files are written and before init, because
        // compiling the shaders needs its OpenGL context and back buffer.
        display = createGameDisplay();
        ASSERT_NE(display, nullptr);
        al_set_target_backbuffer(display);
        shaders = new _ShaderSystem();
        shaders->init();
        makeEmptyLevel(map);
    }

    void TearDown() override
    {
        // The penguin and shader systems are deleted before the display, while the context their
        // objects belong to still exists.
        delete penguins;
        delete shaders;
        if (display) al_destroy_display(display);
        penguins = nullptr;
        shaders = nullptr;
        display = nullptr;
        work.reset();
        EXPECT_EQ(std::filesystem::current_path().string(), oldFolder);
    }

    _PenguinSystem& penguinSystem()
    {
        // The penguin system is created on first use, so tests that need no penguins never
        // construct one.
        if (!penguins) penguins = new _PenguinSystem();
        return *penguins;
    }

    GLuint programOf(ALLEGRO_SHADER* shader) { return al_get_opengl_program_object(shader); }

    float uniformFloat(ALLEGRO_SHADER* shader, const std::string& name)
    {
        const GLuint program = programOf(shader);
        const GLint location = glGetUniformLocation(program, name.c_str());
        // A location of -1 means the name is not an active uniform. The test is marked failed, and
        // the NAN that is returned makes any value comparison fail as well.
        EXPECT_GE(location, 0) << name;
        float value = NAN;
        if (location >= 0) glGetUniformfv(program, location, &value);
        return value;
    }

    bool uniformBool(ALLEGRO_SHADER* shader, const std::string& name)
    {
        const GLuint program = programOf(shader);
        const GLint location = glGetUniformLocation(program, name.c_str());
        EXPECT_GE(location, 0) << name;
        GLint value = 0;
        if (location >= 0) glGetUniformiv(program, location, &value);
        return value != 0;
    }

    std::vector<float> uniformVec3(ALLEGRO_SHADER* shader, const std::string& name)
    {
        const GLuint program = programOf(shader);
        const GLint location = glGetUniformLocation(program, name.c_str());
        EXPECT_GE(location, 0) << name;
        // All three components start as NAN, so a missing uniform never compares equal to an
        // expected colour.
        std::vector<float> value(3, NAN);
        if (location >= 0) glGetUniformfv(program, location, value.data());
        return value;
    }

    std::unique_ptr<TempWorkFolder> work;
    std::string folder;
    std::string oldFolder;
    ALLEGRO_DISPLAY* display = nullptr;
    _ShaderSystem* shaders = nullptr;
    _PenguinSystem* penguins = nullptr;
    _Map map;
};

// --- names and uniform writes ----------------------------------------------------------------

TEST_F(ShaderSystemTest, InitFormatsTheFiveNamesOfEveryLight)
{
    struct Case {
        int index;
        const char *alive, *x, *y, *diffuse, *power;
    };
    const Case cases[] = {
        {0, "lightAlive[0]", "lightX[0]", "lightY[0]", "lightDiffuse[0]", "lightPower[0]"},
        {7, "lightAlive[7]", "lightX[7]", "lightY[7]", "lightDiffuse[7]", "lightPower[7]"},
        {31, "lightAlive[31]", "lightX[31]", "lightY[31]", "lightDiffuse[31]", "lightPower[31]"},
    };
    // Indices 0, 7 and 31 cover the first slot, a middle slot and the last slot of each name
    // table.
    for (const Case& c : cases) {
        EXPECT_STREQ(shaders->aliveNames[c.index], c.alive);
        EXPECT_STREQ(shaders->xNames[c.index], c.x);
        EXPECT_STREQ(shaders->yNames[c.index], c.y);
        EXPECT_STREQ(shaders->diffuseNames[c.index], c.diffuse);
        EXPECT_STREQ(shaders->powerNames[c.index], c.power);
    }
    ASSERT_NE(shaders->shaderLights, nullptr);
    ASSERT_NE(shaders->shaderClear, nullptr);
    // The two start-up programs must be separate objects, so that uniforms written to one do not
    // appear in the other.
    EXPECT_NE(programOf(shaders->shaderLights), programOf(shaders->shaderClear));
}

TEST_F(ShaderSystemTest, DaylightFallsWithTheSnowflakeCount)
{
    const struct {
        int count;
        float daylight;
    } cases[] = {{0, 3.0f}, {100, 2.714286f}, {400, 1.857143f}, {700, 1.0f}, {1050, 0.0f}};
    for (const auto& c : cases) {
        shaders->setDaylight(c.count);
        EXPECT_NEAR(uniformFloat(shaders->shaderLights, "daylight"), c.daylight, 1e-6f)
            << "count " << c.count;
    }
}

TEST_F(ShaderSystemTest, SetLightWritesOneLightAndLeavesItsSwitchAlone)
{
    shaders->setLight(4, 528, 238, 60, 1.0f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[4]"), 528);
    EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightY[4]"), 238);
    EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightPower[4]"), 60);
    EXPECT_EQ(uniformVec3(shaders->shaderLights, "lightDiffuse[4]"),
              (std::vector<float>{1.0f, 0.5f, 0.25f}));
    // A newly linked program has all its uniforms at zero. setLight has not switched slot 4 on,
    // and it has not touched slot 5.
    EXPECT_FALSE(uniformBool(shaders->shaderLights, "lightAlive[4]"));
    EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[5]"), 0);

    // Once switched on with the lighting program current, the slot stays on through a later
    // setLight.
    shaders->use(1);
    shaders->enableLight(4);
    shaders->setLight(4, 10, 20, 130, 1, 1, 1);
    EXPECT_TRUE(uniformBool(shaders->shaderLights, "lightAlive[4]"));
}

TEST_F(ShaderSystemTest, EnableLightWritesToWhicheverProgramIsCurrent)
{
    const struct {
        int selected;  // 0: no program of ours
        bool lightsSwitchedOn;
    } cases[] = {{1, true}, {2, false}, {0, false}};
    for (const auto& c : cases) {
        // Each case gets a fresh display and shader system, so a switch from an earlier case
        // cannot show. gtest still runs TearDown once more at the end.
        ShaderSystemTest::TearDown();
        ShaderSystemTest::SetUp();
        if (c.selected) shaders->use(c.selected);
        else shaders->useNoShader();
        shaders->enableLight(9);
        EXPECT_EQ(uniformBool(shaders->shaderLights, "lightAlive[9]"), c.lightsSwitchedOn)
            << "program " << c.selected;
    }
}

TEST_F(ShaderSystemTest, UseSelectsOnlyForOneAndTwo)
{
    const GLint lights = static_cast<GLint>(programOf(shaders->shaderLights));
    const GLint clear = static_cast<GLint>(programOf(shaders->shaderClear));
    shaders->use(1);
    EXPECT_EQ(currentProgram(), lights);
    shaders->use(2);
    EXPECT_EQ(currentProgram(), clear);

    for (int before : {0, 1, 2}) {
        // 0, 3, -1 and 4 are outside the two valid selections, so whichever program was current
        // before must stay current.
        for (int which : {0, 3, -1, 4}) {
            if (before) shaders->use(before);
            else shaders->useNoShader();
            const GLint selected = currentProgram();
            shaders->use(which);
            EXPECT_EQ(currentProgram(), selected) << "use(" << which << ") after " << before;
        }
    }
    shaders->useNoShader();
    EXPECT_NE(currentProgram(), lights);
    EXPECT_NE(currentProgram(), clear);
}

TEST_F(ShaderSystemTest, WritersLeaveNoProgramOfOursCurrentExceptMapSetUp)
{
    // One lamp and one penguin give each writer something to write.
    putCode(map, 9, 3, 105);
    _Penguin* penguin = new _Penguin(100, 100, 200, 100, 50, 0);
    penguinSystem().penguins.push_back(penguin);
    const GLint lights = static_cast<GLint>(programOf(shaders->shaderLights));
    const GLint clear = static_cast<GLint>(programOf(shaders->shaderClear));

    const struct {
        const char* name;
        std::function<void()> call;
        bool lightsStayCurrent;
    } cases[] = {
        {"setupMapLights", [&] { shaders->setupMapLights(&map); }, true},
        {"setupPenguinLights", [&] { shaders->setupPenguinLights(penguins); }, false},
        {"setTint", [&] { shaders->setTint(0.3f); }, false},
        {"setLight", [&] { shaders->setLight(0, 1, 2, 60, 1, 1, 1); }, false},
        {"updateLights", [&] { shaders->updateLights(&map, penguins); }, false},
        {"setDaylight", [&] { shaders->setDaylight(400); }, false},
    };
    for (const auto& c : cases) {
        // Every case starts from the clear program. This shows that a writer also leaves current
        // no program it did not select, except setupMapLights, which leaves the lighting program
        // current.
        shaders->use(2);
        c.call();
        if (c.lightsStayCurrent) {
            EXPECT_EQ(currentProgram(), lights) << c.name;
        } else {
            EXPECT_NE(currentProgram(), lights) << c.name;
            EXPECT_NE(currentProgram(), clear) << c.name;
        }
    }
    // glGetUniformfv reads from a program that is not current, so this confirms that setTint
    // reached the clear program.
    EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderClear, "tint"), 0.3f);
}

// --- map and penguin lights ------------------------------------------------------------------

TEST_F(ShaderSystemTest, LightCellsTakeIndicesInScanOrderWithTheirCodesColour)
{
    // Cells are scanned row by row, then column by column. The resulting order is (5,66), (9,3),
    // (20,10), then (35,67), which takes indices 1 to 4; slot 0 is never a map slot.
    putCode(map, 35, 67, 106);
    putCode(map, 9, 3, 105, 15);  // wall flags do not hide the code
    putCode(map, 5, 66, 105);
    putCode(map, 20, 10, 105);
    putCode(map, 12, 12, 104);  // a plain overlay piece is no light
    putCode(map, 13, 12, 107);
    shaders->setupMapLights(&map);

    const struct {
        int index;
        float x, y;
        std::vector<float> colour;
    } cases[] = {
        {1, 66 * 32 + 20, 5 * 32 + 20, {1.0f, 1.0f, 0.9f}},
        {2, 3 * 32 + 20, 9 * 32 + 20, {1.0f, 1.0f, 0.9f}},
        {3, 10 * 32 + 20, 20 * 32 + 20, {1.0f, 1.0f, 0.9f}},
        {4, 67 * 32 + 20, 35 * 32 + 20, {1.0f, 0.3f, 0.3f}},
    };
    for (const auto& c : cases) {
        const std::string i = std::to_string(c.index);
        EXPECT_TRUE(uniformBool(shaders->shaderLights, "lightAlive[" + i + "]")) << i;
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[" + i + "]"), c.x) << i;
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightY[" + i + "]"), c.y) << i;
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightPower[" + i + "]"), 150) << i;
        EXPECT_EQ(uniformVec3(shaders->shaderLights, "lightDiffuse[" + i + "]"), c.colour) << i;
        EXPECT_FLOAT_EQ(shaders->mapLightX[c.index], c.x) << i;
        EXPECT_FLOAT_EQ(shaders->mapLightY[c.index], c.y) << i;
    }
    // Slot 0, the slot after the four lights, and the last map slot all stay off, with their
    // recorded x still 0.
    for (int index : {0, 5, 19}) {
        EXPECT_FALSE(uniformBool(shaders->shaderLights, "lightAlive[" + std::to_string(index) + "]"));
        EXPECT_FLOAT_EQ(shaders->mapLightX[index], 0);
    }
}

TEST_F(ShaderSystemTest, LevelWithoutLightCellsLeavesMapLightsOff)
{
    // Code 20 is not a light code, so every map slot from 1 to 19 stays off.
    putCode(map, 4, 4, 20);
    shaders->setupMapLights(&map);
    for (int index = 1; index <= 19; ++index)
        EXPECT_FALSE(uniformBool(shaders->shaderLights, "lightAlive[" + std::to_string(index) + "]"));
}

TEST_F(ShaderSystemTest, MoreLightCellsThanMapSlotsLeavePenguinLightsAlone)
{
    // Of 25 lamps, only the first 19 fit into map slots 1 to 19. The 19th is at column 18, so x =
    // 18 * 32 + 20 = 596, and the remaining six lamps reach no slot.
    for (int column = 0; column < 25; ++column) putCode(map, 2, column, 105);
    shaders->setupMapLights(&map);
    EXPECT_TRUE(uniformBool(shaders->shaderLights, "lightAlive[19]"));
    EXPECT_FLOAT_EQ(shaders->mapLightX[19], 18 * 32 + 20);
    for (int index = 20; index < LIGHT_COUNT; ++index) {
        EXPECT_FALSE(uniformBool(shaders->shaderLights, "lightAlive[" + std::to_string(index) + "]"));
        EXPECT_FLOAT_EQ(shaders->mapLightX[index], 0);
    }
}

TEST_F(ShaderSystemTest, ShippedLevelHasEightLampsInScanOrder)
{
    bool anyCode = false;
    // If every cell of the compiled level table is zero, there is no shipped level to check, so
    // the test is skipped.
    for (int16_t cell : levelObjects) anyCode = anyCode || cell != 0;
    if (!anyCode) GTEST_SKIP() << "the level tables are still the empty placeholder";

    // The flat table is row-major: cell (row, column) is at index row * LEVEL_COLUMNS + column.
    for (int row = 0; row < LEVEL_ROWS; ++row)
        for (int column = 0; column < LEVEL_COLUMNS; ++column)
            map.objectLayer[row][column] = levelObjects[row * LEVEL_COLUMNS + column];
    shaders->setupMapLights(&map);

    for (int index = 1; index <= 8; ++index)
        EXPECT_TRUE(uniformBool(shaders->shaderLights, "lightAlive[" + std::to_string(index) + "]"));
    EXPECT_FALSE(uniformBool(shaders->shaderLights, "lightAlive[9]"));
    // The first lamp is at column 66, row 5 (66 * 32 + 20 = 2132, 5 * 32 + 20 = 180), and the
    // eighth is at column 67, row 35.
    EXPECT_FLOAT_EQ(shaders->mapLightX[1], 2132);
    EXPECT_FLOAT_EQ(shaders->mapLightY[1], 180);
    EXPECT_FLOAT_EQ(shaders->mapLightX[8], 67 * 32 + 20);
    EXPECT_FLOAT_EQ(shaders->mapLightY[8], 35 * 32 + 20);
    // In pixel terms, scan order means that each light has a larger y than the one before, or the
    // same y and a larger x.
    for (int index = 2; index <= 8; ++index) {
        const bool later = shaders->mapLightY[index] > shaders->mapLightY[index - 1] ||
                           (shaders->mapLightY[index] == shaders->mapLightY[index - 1] &&
                            shaders->mapLightX[index] > shaders->mapLightX[index - 1]);
        EXPECT_TRUE(later) << "light " << index;
    }
}

TEST_F(ShaderSystemTest, UpdateLightsPlacesMapAndPenguinLightsInTheWindow)
{
    putCode(map, 9, 3, 105);
    shaders->setupMapLights(&map);
    // The last constructor argument is the penguin's spawn code. This penguin has code 3, and the
    // next one has code 0.
    penguinSystem().penguins.push_back(new _Penguin(300, 400, 500, 400, 50, 3));
    penguinSystem().penguins.push_back(new _Penguin(1000, 600, 1000, 900, 50, 0));

    const struct {
        float scrollX, scrollY;
        float lampX, lampY;
    } cases[] = {{0, 0, 116, 308}, {100, 50, 16, 258}, {1280, 520, -1164, -212}};
    for (const auto& c : cases) {
        map.scrollX = c.scrollX;
        map.scrollY = c.scrollY;
        shaders->updateLights(&map, penguins);
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[1]"), c.lampX);
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightY[1]"), c.lampY);
        // Unused map slots follow the scroll from the origin but stay off.
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[19]"), -c.scrollX);
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightY[19]"), -c.scrollY);
        // Light 20 + k follows the k-th penguin of the list, whatever its spawn code.
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[20]"), 320 - c.scrollX);
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightY[20]"), 445 - c.scrollY);
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[21]"), 1020 - c.scrollX);
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightY[21]"), 645 - c.scrollY);
        // Slot 22 is beyond the two penguins and slot 0 is Santa's. updateLights writes neither,
        // so both keep x = 0 whatever the scroll.
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[22]"), 0);
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[0]"), 0);
    }
}

TEST_F(ShaderSystemTest, PenguinLightsSwitchOnThroughThePenguinsOwnNames)
{
    penguinSystem().penguins.push_back(new _Penguin(300, 400, 500, 400, 50, 3));
    penguinSystem().penguins.push_back(new _Penguin(1000, 600, 1000, 900, 50, 0));
    shaders->setupPenguinLights(penguins);
    // Switching on goes by spawn code, not list order. The first penguin has code 3 and lights
    // slot 23; the second has code 0 and lights slot 20. Each gets power 130 in white.
    for (int index : {23, 20}) {
        const std::string i = std::to_string(index);
        EXPECT_TRUE(uniformBool(shaders->shaderLights, "lightAlive[" + i + "]")) << i;
        EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightPower[" + i + "]"), 130) << i;
        EXPECT_EQ(uniformVec3(shaders->shaderLights, "lightDiffuse[" + i + "]"),
                  (std::vector<float>{1, 1, 1}))
            << i;
    }
    for (int index : {21, 22, 24, 25})
        EXPECT_FALSE(uniformBool(shaders->shaderLights, "lightAlive[" + std::to_string(index) + "]"));
}

TEST_F(ShaderSystemTest, MorePenguinsThanLightSlotsStopAtTheLastLight)
{
    // Fourteen penguins have codes cycling through 0 to 5 and x going up by 10 per penguin.
    for (int k = 0; k < 14; ++k)
        penguinSystem().penguins.push_back(new _Penguin(10.0f * k, 0, 0, 0, 50, k % 6));
    shaders->updateLights(&map, penguins);
    // Slots 20 to 31 hold twelve penguins, so the last one placed is number 11, at 10 * 11 + 20 =
    // 130. Penguins 12 and 13 get no slot.
    EXPECT_FLOAT_EQ(uniformFloat(shaders->shaderLights, "lightX[31]"), 10.0f * 11 + 20);
}

// --- the lit picture -------------------------------------------------------------------------

// Composes like the game: a grey world picture in an off-screen buffer, copied to the back
// buffer through the lighting program; then reads back window pixels.
class LitPictureTest : public ShaderSystemTest {
protected:
    void SetUp() override
    {
        ShaderSystemTest::SetUp();
        if (HasFatalFailure()) return;
        // The picture is the full 1280x720 window in 0.5 grey, so every window pixel is lit from
        // the same base colour.
        picture = makeFilledBitmap(1280, 720, al_map_rgb_f(0.5f, 0.5f, 0.5f));
        ASSERT_NE(picture, nullptr);
    }
    void TearDown() override
    {
        if (picture) al_destroy_bitmap(picture);
        ShaderSystemTest::TearDown();
    }

    void drawLit()
    {
        al_set_target_backbuffer(display);
        // Magenta shows any pixel that the lit copy fails to cover.
        al_clear_to_color(al_map_rgb(255, 0, 255));
        shaders->use(1);
        al_draw_bitmap(picture, 0, 0, 0);
        shaders->useNoShader();
    }

    // Reads from the back buffer, so coordinates are window pixels with y counted downwards.
    ALLEGRO_COLOR at(int x, int y) { return al_get_pixel(al_get_backbuffer(display), x, y); }
    static float brightness(ALLEGRO_COLOR c) { return (c.r + c.g + c.b) / 3; }

    ALLEGRO_BITMAP* picture = nullptr;
};

TEST_F(LitPictureTest, DaylightSetsTheBaseLevelAwayFromLights)
{
    const struct {
        int count;
        // With daylight 3 (count 0), the grey stays close to its own 0.5. With daylight 0 (count
        // 1050), only a low base level remains.
        float low, high;  // brightness of the grey 0.5 picture far from every light
    } cases[] = {{0, 0.47f, 0.53f}, {700, 0.12f, 0.30f}, {1050, 0.04f, 0.10f}};
    for (const auto& c : cases) {
        shaders->setDaylight(c.count);
        drawLit();
        const float far = brightness(at(900, 600));
        EXPECT_GE(far, c.low) << "count " << c.count;
        EXPECT_LE(far, c.high) << "count " << c.count;
    }
    // The night is blue, not just darker.
    const ALLEGRO_COLOR night = at(900, 600);
    EXPECT_GT(night.b, night.r);
}

TEST_F(LitPictureTest, LightsBrightenWhereTheyStandInWindowPixels)
{
    // Column 3, row 2 gives 3 * 32 + 20 = 116 and 2 * 32 + 20 = 84.
    putCode(map, 2, 3, 105);  // lamp at window (116, 84) with the camera at the origin
    shaders->setupMapLights(&map);
    shaders->updateLights(&map, &penguinSystem());
    shaders->setDaylight(1050);
    drawLit();
    const float under = brightness(at(116, 84));
    const float near = brightness(at(116 + 80, 84));
    const float edge = brightness(at(116 + 180, 84));
    const float far = brightness(at(900, 600));
    // 720 - 84 = 636, where the lamp would show if the shader counted y from the bottom of the
    // window.
    const float mirrored = brightness(at(116, 720 - 84));  // where an upside-down y would put it
    EXPECT_GT(under, 0.4f);  // close to the picture itself (0.5), lit as by day
    EXPECT_GT(under, 4 * far);
    EXPECT_GT(under, near);
    EXPECT_GT(near, edge);
    EXPECT_GT(edge, far);
    EXPECT_NEAR(mirrored, far, 0.01f);

    // The same lamp follows the camera.
    map.scrollX = 60;
    shaders->updateLights(&map, penguins);
    drawLit();
    EXPECT_GT(brightness(at(56, 84)), 0.4f);
    EXPECT_LT(brightness(at(116 + 80, 84)), near);
}

TEST_F(LitPictureTest, EachKindOfLightShinesInItsColourAndReach)
{
    putCode(map, 3, 5, 105);   // lamp, window (180, 116)
    putCode(map, 3, 30, 106);  // red light, window (980, 116)
    shaders->setupMapLights(&map);
    // Adding (20, 45) to the penguin at (480, 455) puts its light at (500, 500).
    penguinSystem().penguins.push_back(new _Penguin(480, 455, 480, 455, 50, 0));  // light at (500, 500)
    shaders->setupPenguinLights(penguins);
    shaders->updateLights(&map, penguins);
    shaders->use(1);
    // Santa's slot 0 is written directly. enableLight needs the lighting program to be current.
    shaders->enableLight(0);
    shaders->setLight(0, 900, 550, 60, 1, 1, 1);  // Santa's feet
    shaders->setDaylight(1050);
    drawLit();

    const ALLEGRO_COLOR dark = at(1200, 400);
    const float far = brightness(dark);
    const ALLEGRO_COLOR lamp = at(180, 116);
    const ALLEGRO_COLOR red = at(980, 116);
    const ALLEGRO_COLOR penguin = at(500, 500);
    const ALLEGRO_COLOR santa = at(900, 550);
    // Every kind of light must lift its own spot well above the dark base, by more than a factor
    // of four.
    for (ALLEGRO_COLOR lit : {lamp, red, penguin, santa}) EXPECT_GT(brightness(lit), 4 * far);
    EXPECT_GT(lamp.r, lamp.b + 0.03f);  // warm
    EXPECT_GT(red.r, red.g + 0.2f);
    // White light adds the same amount to red and to blue, so the lit spot keeps the grey's
    // balance.
    EXPECT_NEAR(santa.r - dark.r, santa.b - dark.b, 0.03f);  // white light adds grey
    // Santa's light is small: gone 110 px away, where a lamp still glows.
    EXPECT_LT(brightness(at(900 + 110, 550)), 1.2f * far);
    EXPECT_GT(brightness(at(180 + 110, 116)), 2 * far);
}

// The pixel stage sums 12 slots, filled in index order by the lights that are on and reach
// the window; lights beyond the window must not use them up.
TEST_F(LitPictureTest, LightsOutsideTheWindowLeaveTheSlotsToThoseInside)
{
    shaders->use(1);
    // All fourteen slots are switched on while the lighting program is current; after that,
    // positions can be written with no program selected.
    for (int i = 0; i < 14; ++i) shaders->enableLight(i);
    shaders->useNoShader();
    // Lights 0 and 1: far outside the window (their reach of 78 px stops short of it).
    shaders->setLight(0, -200, 300, 60, 1, 1, 1);
    shaders->setLight(1, 1500, 300, 60, 1, 1, 1);
    // Lights 2 to 13: a grid of twelve small lights inside.
    std::vector<std::pair<int, int>> inside;
    for (int i = 0; i < 12; ++i) {
        // The grid has four columns and three rows: x = 120, 420, 720, 1020 and y = 120, 360, 600.
        const int x = 120 + (i % 4) * 300, y = 120 + (i / 4) * 240;
        inside.push_back({x, y});
        shaders->setLight(2 + i, static_cast<float>(x), static_cast<float>(y), 60, 1, 1, 1);
    }
    shaders->setDaylight(1050);
    drawLit();
    // (270, 240) lies halfway between grid lights in both directions, outside the reach of each.
    const float far = brightness(at(270, 240));  // between the lights
    for (const auto& [x, y] : inside) EXPECT_GT(brightness(at(x, y)), 4 * far) << x << "," << y;

    // A thirteenth light in view finds no slot; the first twelve keep theirs.
    shaders->setLight(1, 640, 650, 60, 1, 1, 1);
    drawLit();
    EXPECT_GT(brightness(at(640, 650)), 4 * far);
    EXPECT_NEAR(brightness(at(inside.back().first, inside.back().second)), far, 0.01f);
}

TEST_F(LitPictureTest, ALightThatIsOffAddsNothing)
{
    // Power 150 at the window centre, but lightAlive[0] was never set, so the spot must match a
    // far pixel.
    shaders->setLight(0, 640, 360, 150, 1, 1, 1);  // placed, never switched on
    shaders->setDaylight(1050);
    drawLit();
    EXPECT_NEAR(brightness(at(640, 360)), brightness(at(100, 100)), 0.005f);
}

TEST_F(LitPictureTest, FootprintsReadAsPressedSnowWithTheirOpacity)
{
    // The tint goes to the clear program, which draws the footprint sprites.
    shaders->setTint(0.3f);
    ALLEGRO_BITMAP* sprite = makeFilledBitmap(16, 16, al_map_rgb(255, 255, 255));
    ASSERT_NE(sprite, nullptr);
    const ALLEGRO_COLOR snow = al_map_rgb(235, 240, 248);
    const struct {
        float opacity;
    } cases[] = {{0.0f}, {0.5f}, {1.0f}};
    float previousDepth = -1;
    for (const auto& c : cases) {
        al_set_target_bitmap(picture);
        al_clear_to_color(snow);
        // The sprite is drawn with ordinary alpha blending. Allegro's default premultiplied
        // blender is restored as soon as the draw ends.
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
        shaders->use(2);
        al_draw_tinted_bitmap(sprite, al_map_rgba_f(1, 1, 1, c.opacity), 100, 100, 0);
        shaders->useNoShader();
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        // (108, 108) is inside the 16x16 sprite drawn at (100, 100), and (130, 108) is outside it.
        const ALLEGRO_COLOR print = al_get_pixel(picture, 108, 108);
        const ALLEGRO_COLOR beside = al_get_pixel(picture, 130, 108);
        EXPECT_NEAR(beside.r, snow.r, 0.003f);
        const float depth = brightness(beside) - brightness(print);
        // At opacity 0 the snow is unchanged. Each higher opacity must darken the print by more
        // than 0.02 beyond the previous one.
        if (c.opacity == 0) {
            EXPECT_NEAR(depth, 0, 0.005f);
        } else {
            EXPECT_GT(depth, previousDepth + 0.02f) << "opacity " << c.opacity;
            EXPECT_GT(print.b, print.r);  // the cool shade of pressed snow
        }
        previousDepth = depth;
    }
    al_destroy_bitmap(sprite);
}

// --- fatal start-up failures -----------------------------------------------------------------

const bool initRegistered = registerChildBody("shader-init", [] {
    startAllegro();
    // Exit status 120 separates a child that could not open a display from the shader codes 123
    // and 124.
    if (!createGameDisplay()) _exit(120);
    _ShaderSystem shaders;
    // On success the body returns, its _ShaderSystem is destroyed, and the dispatcher exits 0.
    shaders.init();
});

TEST(ShaderStartUpFailure, EachMissingOrBrokenSourceEndsTheGameWithItsCode)
{
    // Allegro compiles a stage when it is attached and links at the build: a stage that does
    // not compile fails the attachment, one without an entry point fails the build.
    const char* const noCompile = "void main() { this is not GLSL }\n";
    const char* const noLink = "uniform float unused;\n";
    const struct {
        const char* file;     // the file left out or replaced
        const char* text;     // its replacement; null: left out
        int code;
        const char* message;  // last line of the log
    } cases[] = {
        {"shader_vertex.glsl", nullptr, 123, "FATAL:  Error attaching shaderLights (/shader_vertex.glsl...)"},
        {"shader_lights.glsl", nullptr, 123, "FATAL:  Error attaching shaderLights (/shader_lights.glsl...)"},
        {"shader_clear.glsl", nullptr, 123, "FATAL:  Error attaching shaderClear (/shader_clear.glsl...)..."},
        {"shader_vertex.glsl", noCompile, 123, "FATAL:  Error attaching shaderLights (/shader_vertex.glsl...)"},
        {"shader_clear.glsl", noCompile, 123, "FATAL:  Error attaching shaderClear (/shader_clear.glsl...)..."},
        {"shader_vertex.glsl", noLink, 124, "FATAL:  Error building shaderLights..."},
        {"shader_lights.glsl", noLink, 124, "FATAL:  Error building shaderLights..."},
        {"shader_clear.glsl", noLink, 124, "FATAL:  Error building shaderClear..."},
        {"", nullptr, 0, "Log:  Shader system cleaned successfully"},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, which is removed after the child has ended.
        const std::string folder = makeTempFolder("shader-fatal");
        for (const char* name : {"shader_vertex.glsl", "shader_lights.glsl", "shader_clear.glsl"}) {
            // The empty name of the last case matches no file, so all three sources are copied and
            // init succeeds.
            if (c.file != std::string(name)) {
                copyFromRunFolder(folder, name);
            } else if (c.text) {
                FILE* file = std::fopen((folder + "/" + name).c_str(), "w");
                ASSERT_NE(file, nullptr);
                std::fputs(c.text, file);
                std::fclose(file);
            }
        }
        const std::string what = std::string(c.file) + (c.text ? " replaced by " + std::string(c.text) : " missing");
        const ChildEnd end = runChildBody(folder, "shader-init");
        EXPECT_TRUE(end.exited) << what;
        // Codes are compared modulo 256, as a shell sees them; 123 and 124 pass through unchanged.
        EXPECT_EQ(end.status, c.code % 256) << what;
        EXPECT_EQ(end.lastLogLine, c.message) << what;
        removeFolder(folder);
    }
}

}  // namespace
