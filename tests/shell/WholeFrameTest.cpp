#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "effects/ShaderSystem.h"
#include "effects/SnowflakeSystem.h"
#include "platform/Present.h"
#include "santa/Footstep.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PictureFile.h"
#include "support/PlayScript.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

// A busy frame: heavy snow, Santa's prints at every opacity behind him, Santa half frozen and
// a dolphin rising with its reflection: the partly transparent pictures of the world.
class WholeFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<GameHarness>();
        choosePlay();
        game_->snowMoves = true;
        gSnowflakeSystem->targetCount = 1050;
        game_->keyDown(ALLEGRO_KEY_RIGHT);
        game_->ticks(90);
        game_->keyUp(ALLEGRO_KEY_RIGHT);
        game_->ticks(10);
        gSystem->fade = 0;
    }
    void TearDown() override { game_.reset(); }

    // The frame drawn over a window cleared to one colour.
    static PictureFile frameOver(ALLEGRO_COLOR window)
    {
        gSystem->targetBackbuffer();
        al_clear_to_color(window);
        drawFrame();
        return readBitmap(al_get_backbuffer(gSystem->display));
    }
    // Pixels whose colour differs, and by how many levels at most.
    static int differing(const PictureFile& a, const PictureFile& b, int* most = nullptr)
    {
        int n = 0;
        if (most) *most = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(a.rgba[i + k] - b.rgba[i + k]));
            if (d > 0) ++n;
            if (most) *most = std::max(*most, d);
        }
        return n;
    }

    std::unique_ptr<GameHarness> game_;
};

TEST_F(WholeFrameTest, OverABlackWindowAndOverAWhiteOneIsTheSame)
{
    ASSERT_GT(gSanta->footsteps.size(), 10u);
    float faintest = 1, strongest = 0;
    for (const _Footstep* f : gSanta->footsteps) {
        faintest = std::min(faintest, f->alpha);
        strongest = std::max(strongest, f->alpha);
    }
    EXPECT_LT(faintest, 0.5f);
    EXPECT_GT(strongest, 0.8f);
    const int snow = gSnowflakeSystem->count();
    EXPECT_GT(snow, 490);

    struct Case {
        const char* what;
        float freezeLevel;
        bool feeding;
    } cases[] = {{"prints", 0, false}, {"prints, Santa half frozen", 0.3f, false},
                 {"prints, a dolphin rising", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gSanta->freezeLevel = c.freezeLevel;
        gSanta->feeding = c.feeding;
        gSanta->feedProgress = 0.8;
        gSanta->dolphinIndex = 0;
        const PictureFile black = frameOver(al_map_rgb(0, 0, 0));
        const PictureFile white = frameOver(al_map_rgb(255, 255, 255));
        int most = 0;
        EXPECT_EQ(differing(black, white, &most), 0) << "by up to " << most << " levels";
    }

    // The prints and the pictures above were really in the frame.
    gSanta->freezeLevel = 0;
    gSanta->feeding = false;
    const PictureFile plain = frameOver(al_map_rgb(0, 0, 0));
    gSanta->freezeLevel = 0.3f;
    EXPECT_GT(differing(plain, frameOver(al_map_rgb(0, 0, 0))), 500);
    gSanta->freezeLevel = 0;
    gSanta->feeding = true;
    EXPECT_GT(differing(plain, frameOver(al_map_rgb(0, 0, 0))), 300);
    gSanta->feeding = false;
    gSanta->clearFootsteps();
    EXPECT_GT(differing(plain, frameOver(al_map_rgb(0, 0, 0))), 300);
}

// On a window without multisampling the flakes are drawn without their picture's transparent
// border, scaled and placed as the whole square would be: heavy snow that has fallen for a
// while must leave the very pixels of the whole squares.
TEST_F(WholeFrameTest, TrimmedFlakesLeaveThePixelsTheirWholeSquaresLeave)
{
    ASSERT_GE(gSnowflakeSystem->count(), 490);
    ASSERT_LT(gSnowflakeSystem->drawnWidth * gSnowflakeSystem->drawnHeight, 16 * 15);
    auto snowOverTheWorld = [](bool trimmed) {
        gSystem->targetBackbuffer();
        presentDrawToWindow();
        gShaderSystem->useForLightPass();
        gSystem->drawImgBuffer();
        gShaderSystem->useNoShader();
        gSnowflakeSystem->trimFlakes = trimmed;
        gSnowflakeSystem->draw();
        return readBitmap(al_get_backbuffer(gSystem->display));
    };
    const bool trimmedBefore = gSnowflakeSystem->trimFlakes;
    drawFrame();
    gSystem->targetBackbuffer();
    presentDrawToWindow();
    gShaderSystem->useForLightPass();
    gSystem->drawImgBuffer();
    gShaderSystem->useNoShader();
    const PictureFile world = readBitmap(al_get_backbuffer(gSystem->display));
    const PictureFile whole = snowOverTheWorld(false);
    const PictureFile trimmed = snowOverTheWorld(true);
    gSnowflakeSystem->trimFlakes = trimmedBefore;
    const int snowPixels = differing(world, whole);
    EXPECT_GT(snowPixels, 20000) << "the snow was in the picture";
    // A pixel centre exactly on the edge between two texels may take either: the two quads'
    // texture coordinates differ in their last bit. Falling flakes are seldom there (1 to 24
    // pixels seen, as the real-time weather placed them); a misplaced trim differs along every
    // flake, at about half the snow's pixels.
    int most = 0;
    const int changed = differing(whole, trimmed, &most);
    EXPECT_LE(changed, snowPixels / 200) << "by up to " << most << " levels";
}

// The lit copy takes the lighting program with the fewest groups of light slots that holds
// the lights reaching the window. A light left without a slot would vanish from the frame, so
// across the level, wherever the camera stands, the copy must equal the full program's.
TEST_F(WholeFrameTest, TheLitCopyWithFewerLightSlotsEqualsTheFullProgramsEverywhere)
{
    auto litCopy = [](bool fewest) {
        gSystem->targetBackbuffer();
        presentDrawToWindow();
        if (fewest) gShaderSystem->useForLightPass();
        else gShaderSystem->use(SHADER_LIGHTS);
        gSystem->drawImgBuffer();
        gShaderSystem->useNoShader();
        return readBitmap(al_get_backbuffer(gSystem->display));
    };
    ASSERT_NE(gShaderSystem->shaderLightsFewer, nullptr);
    bool groupsSeen[4] = {};
    for (float wy = 100; wy < 1280; wy += 260) {
        for (float wx = 100; wx < 2560; wx += 300) {
            SCOPED_TRACE(testing::Message() << "Santa at " << wx << "," << wy);
            game_->placeSantaAtWorld(wx, wy);
            game_->ticks(2);
            drawFrame();  // the world buffer for this camera
            const int groups = gShaderSystem->lightGroupsNeeded();
            groupsSeen[groups] = true;
            EXPECT_GE(groups * 4, std::min(gShaderSystem->lightsReachingWindow(), 12));
            int most = 0;
            EXPECT_EQ(differing(litCopy(false), litCopy(true), &most), 0)
                << groups << " groups for " << gShaderSystem->lightsReachingWindow()
                << " lights; by up to " << most << " levels";
        }
    }
    // The walk met frames for both programs: 5 to 8 lights and more than 8.
    EXPECT_TRUE(groupsSeen[2]);
    EXPECT_TRUE(groupsSeen[3]);
}

}  // namespace
