/*
 * Checks that the whole frame covers the window completely: a frame drawn over a black window and
 * one drawn over a white window must match in every colour channel of every pixel. So no partly
 * transparent picture may let the window colour through. SetUp builds a busy scene: heavy snow,
 * and Santa walking right for 90 ticks and then standing for 10, leaving footprints behind him.
 * The test checks three cases and then checks that each picture it relied on really changed the
 * frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "effects/SnowflakeSystem.h"
#include "santa/Footstep.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameHarness.h"
#include "support/PictureFile.h"
#include "support/PlayScript.h"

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
        // The target is raised so the snow builds up over the 100 ticks below; the test requires
        // more than 490 flakes.
        gSnowflakeSystem->targetCount = 1050;
        game_->keyDown(ALLEGRO_KEY_RIGHT);
        game_->ticks(90);
        game_->keyUp(ALLEGRO_KEY_RIGHT);
        // The idle ticks after the walk leave prints at a range of opacities; the test requires
        // some below 0.5 and some above 0.8.
        game_->ticks(10);
        gSystem->fade = 0;
    }
    void TearDown() override { game_.reset(); }

    // The frame drawn over a window cleared to one colour.
    static PictureFile frameOver(ALLEGRO_COLOR window)
    {
        gSystem->targetBackbuffer();
        // Clearing first means any pixel that drawFrame covers only partly keeps some of this
        // colour, which shows up when the two results are compared.
        al_clear_to_color(window);
        drawFrame();
        return readBitmap(al_get_backbuffer(gSystem->display));
    }
    // Pixels whose colour differs, and by how many levels at most.
    static int differing(const PictureFile& a, const PictureFile& b, int* most = nullptr)
    {
        int n = 0;
        if (most) *most = 0;
        // The loop steps over RGBA quads and compares only the first three bytes, so alpha is
        // ignored. d is the largest channel gap: (10,0,0) against (13,2,0) gives 3.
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
        // These are set again for every case, so each pair of frames is drawn from the same Santa
        // state.
        gSanta->dolphinIndex = 0;
        const PictureFile black = frameOver(al_map_rgb(0, 0, 0));
        const PictureFile white = frameOver(al_map_rgb(255, 255, 255));
        int most = 0;
        EXPECT_EQ(differing(black, white, &most), 0) << "by up to " << most << " levels";
    }

    // The prints and the pictures above were really in the frame.
    gSanta->freezeLevel = 0;
    gSanta->feeding = false;
    // This frame has prints but no freeze and no dolphin; the comparisons below each change one
    // thing against it.
    const PictureFile plain = frameOver(al_map_rgb(0, 0, 0));
    gSanta->freezeLevel = 0.3f;
    // A change in more than 500 pixels shows that the freeze picture is really drawn.
    EXPECT_GT(differing(plain, frameOver(al_map_rgb(0, 0, 0))), 500);
    gSanta->freezeLevel = 0;
    gSanta->feeding = true;
    EXPECT_GT(differing(plain, frameOver(al_map_rgb(0, 0, 0))), 300);
    gSanta->feeding = false;
    // With the prints removed, the differences come only from the missing footprints.
    gSanta->clearFootsteps();
    EXPECT_GT(differing(plain, frameOver(al_map_rgb(0, 0, 0))), 300);
}

}  // namespace
