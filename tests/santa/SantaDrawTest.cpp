// Drawing Santa (pixels read back from a memory bitmap; every fixture image is one colour,
// 66 x 58) and the fatal loads of his images.
#include <algorithm>
#include <string>

#include "santa/SantaFixture.h"

using namespace testsupport;

namespace {

class SantaDrawTest : public SantaTest {
protected:
    ALLEGRO_BITMAP* target = nullptr;
    const Rgb background{7, 7, 7};

    void SetUp() override
    {
        SantaTest::SetUp();
        santa->loadGraphics();
        target = solidBitmap(400, 300, al_map_rgb(7, 7, 7));
        al_set_target_bitmap(target);
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        santa->x = 150;
        santa->y = 100;
    }
    void TearDown() override
    {
        al_set_target_bitmap(nullptr);
        al_destroy_bitmap(target);
    }
    Rgb at(int x, int y) const { return pixelAt(target, x, y); }
    Rgb image(int slot) const { return rgbOf(santaImageColor(slot)); }
};

TEST_F(SantaDrawTest, TheImageAndPlaceFollowTheAnimationMode)
{
    struct Case {
        int anim, idleFrame, runFrame, facingLeft;
        int slot, left;  // image drawn and the screen x of its left edge
    } cases[] = {
        {SANTA_IDLE, 3, 0, 0, 3, 150},         {SANTA_IDLE, 0, 2, 1, 0, 150},
        {SANTA_RUNNING, 0, 2, 0, 7, 150},      {SANTA_RUNNING, 4, 3, 1, 8, 150},
        {SANTA_HOLDING_FISH, 0, 0, 0, 13, 161}, {SANTA_HOLDING_FISH, 0, 0, 1, 13, 137},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.anim << " facingLeft " << c.facingLeft);
        al_clear_to_color(al_map_rgb(7, 7, 7));
        santa->animMode = c.anim;
        santa->idleFrame = c.idleFrame;
        santa->runFrame = c.runFrame;
        santa->facingLeft = c.facingLeft;
        santa->draw();
        EXPECT_EQ(at(c.left, 100), image(c.slot));
        EXPECT_EQ(at(c.left + 65, 157), image(c.slot));
        EXPECT_EQ(at(c.left - 1, 120), background);
        EXPECT_EQ(at(c.left + 66, 120), background);
        EXPECT_EQ(at(c.left + 10, 99), background);
        EXPECT_EQ(at(c.left + 10, 158), background);
    }
}

TEST_F(SantaDrawTest, HoldingTheFishFacingLeftIsMirrored)
{
    // A fish image whose left column is marked: mirrored, the mark is on the right.
    ALLEGRO_BITMAP* fish = solidBitmap(66, 58, al_map_rgb(40, 120, 30));
    al_set_target_bitmap(fish);
    for (int y = 0; y < 58; ++y) al_put_pixel(0, y, al_map_rgb(250, 120, 30));
    al_set_target_bitmap(target);
    al_destroy_bitmap(santa->images[13]);
    santa->images[13] = fish;
    santa->animMode = SANTA_HOLDING_FISH;

    santa->facingLeft = 0;
    santa->draw();
    EXPECT_EQ(at(161, 120), (Rgb{250, 120, 30}));
    al_clear_to_color(al_map_rgb(7, 7, 7));
    santa->facingLeft = 1;
    santa->draw();
    EXPECT_EQ(at(137, 120), (Rgb{40, 120, 30}));
    EXPECT_EQ(at(137 + 65, 120), (Rgb{250, 120, 30}));
}

TEST_F(SantaDrawTest, FreezingShowsTheTopRowsSinkingBehindTheFrozenOverlay)
{
    // freezeLevel 0.5: the top 29 rows, bottom edge still at y + 58, overlay at full alpha.
    santa->freezeLevel = 0.5f;
    santa->animMode = SANTA_RUNNING;  // the sinking sprite is idle frame 0 whatever the mode
    santa->draw();
    EXPECT_EQ(at(160, 100 + 28), background);
    EXPECT_EQ(at(160, 100 + 29), image(12));
    EXPECT_EQ(at(160, 100 + 57), image(12));
    EXPECT_EQ(at(160, 100 + 58), background);
    EXPECT_EQ(at(150 + 65, 140), image(12));
    EXPECT_EQ(at(150 + 66, 140), background);
}

TEST_F(SantaDrawTest, TheDolphinRisesOutOfTheWaterLine)
{
    struct Case {
        int dolphinIndex;
        double progress;
        int left;  // the dolphin's left edge on screen
        int rows;  // rows shown above and below the water line at y + 68
    } cases[] = {{0, 1.0, 150 - 80, 28}, {0, 0.5, 150 - 80, 14}, {1, 1.0, 150 + 95, 28}, {1, 0.25, 150 + 95, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dolphin " << c.dolphinIndex << " at " << c.progress);
        al_clear_to_color(al_map_rgb(7, 7, 7));
        santa->feeding = true;
        santa->dolphinIndex = c.dolphinIndex;
        santa->feedProgress = c.progress;
        santa->draw();
        const int water = 100 + 68;
        EXPECT_EQ(at(c.left, water - c.rows), image(14));
        EXPECT_EQ(at(c.left + 58, water - 1), image(14));
        EXPECT_EQ(at(c.left + 10, water - c.rows - 1), background);
        EXPECT_EQ(at(c.left + 10, water), image(15));
        EXPECT_EQ(at(c.left + 10, water + c.rows - 1), image(15));
        EXPECT_EQ(at(c.left + 10, water + c.rows), background);
        EXPECT_EQ(at(c.left + 59, water - 1), background);
    }
}

// Every picture of Santa and the dolphins that can be mirrored, drawn from stand-ins whose
// pixels tell their column and row: facing left mirrors Santa whatever he does, the second
// dolphin and its reflection are mirrored, and the reflection shows the lower rows of its
// picture, starting at the water line.
TEST_F(SantaDrawTest, MirroredPicturesShowTheirColumnsReversedAndTheRightRows)
{
    for (int slot : {int(SANTA_IMG_IDLE), SANTA_IMG_IDLE + 2, SANTA_IMG_RUN + 1, int(SANTA_IMG_FROZEN),
                     int(SANTA_IMG_DOLPHIN), int(SANTA_IMG_DOLPHIN_REFLECTION)}) {
        al_destroy_bitmap(santa->images[slot]);
        const bool dolphin = slot == SANTA_IMG_DOLPHIN || slot == SANTA_IMG_DOLPHIN_REFLECTION;
        santa->images[slot] = dolphin ? positionBitmap(59, 28) : positionBitmap(66, 58);
    }
    ALLEGRO_BITMAP* frozen = santa->images[SANTA_IMG_FROZEN];
    ALLEGRO_BITMAP* clear = solidBitmap(66, 58, al_map_rgba(0, 0, 0, 0));

    struct Case {
        const char* what;
        int anim, frame, facingLeft;
        float freezeLevel;
        bool clearOverlay;  // the frozen overlay see-through, so the sinking Santa shows
        int dolphin;        // -1: no feeding
        float progress;
        // The picture expected on screen: its left and top edge, size, mirrored or not, and
        // the first source row shown.
        int left, top, width, height;
        bool mirrored;
        int firstRow;
    } cases[] = {
        {"idle, right", SANTA_IDLE, 2, 0, 0, false, -1, 0, 150, 100, 66, 58, false, 0},
        {"idle, left", SANTA_IDLE, 2, 1, 0, false, -1, 0, 150, 100, 66, 58, true, 0},
        {"running, left", SANTA_RUNNING, 1, 1, 0, false, -1, 0, 150, 100, 66, 58, true, 0},
        {"sinking, left", SANTA_IDLE, 2, 1, 0.5f, true, -1, 0, 150, 129, 66, 29, true, 0},
        {"frozen overlay, left", SANTA_IDLE, 2, 1, 0.5f, false, -1, 0, 150, 129, 66, 29, true, 0},
        {"frozen overlay, right", SANTA_IDLE, 2, 0, 0.5f, false, -1, 0, 150, 129, 66, 29, false, 0},
        {"first dolphin", SANTA_HOLDING_FISH, 0, 1, 0, false, 0, 1.0f, 70, 140, 59, 28, false, 0},
        {"first reflection", SANTA_HOLDING_FISH, 0, 1, 0, false, 0, 0.5f, 70, 168, 59, 14, false, 14},
        {"second dolphin", SANTA_HOLDING_FISH, 0, 0, 0, false, 1, 1.0f, 245, 140, 59, 28, true, 0},
        {"second reflection", SANTA_HOLDING_FISH, 0, 0, 0, false, 1, 0.5f, 245, 168, 59, 14, true, 14},
        {"second dolphin rising", SANTA_HOLDING_FISH, 0, 0, 0, false, 1, 0.25f, 245, 161, 59, 7, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        al_clear_to_color(al_map_rgb(7, 7, 7));
        santa->animMode = c.anim;
        santa->idleFrame = c.frame;
        santa->runFrame = c.frame;
        santa->facingLeft = c.facingLeft;
        santa->freezeLevel = c.freezeLevel;
        santa->images[SANTA_IMG_FROZEN] = c.clearOverlay ? clear : frozen;
        santa->feeding = c.dolphin >= 0;
        santa->dolphinIndex = std::max(c.dolphin, 0);
        santa->feedProgress = c.progress;
        santa->draw();
        for (int row : {0, c.height / 2, c.height - 1})
            for (int column : {0, 1, c.width / 3, c.width - 2, c.width - 1}) {
                const int source = c.mirrored ? c.width - 1 - column : column;
                EXPECT_EQ(at(c.left + column, c.top + row), positionColor(source, c.firstRow + row))
                    << "screen column " << column << ", row " << row;
            }
    }
    santa->images[SANTA_IMG_FROZEN] = frozen;
    al_destroy_bitmap(clear);
}

// The shadow under his boots marks the one pixel the sea and ice rules read: centred on its
// column whichever picture he shows, below the sprite where the boots leave it visible, and
// gone while he sinks.
TEST_F(SantaDrawTest, TheShadowLiesUnderTheGroundProbe)
{
    struct Case {
        const char* what;
        int anim, facingLeft;
        float freezeLevel;
        bool shadow;
    } cases[] = {
        {"idle", SANTA_IDLE, 0, 0, true},
        {"running left", SANTA_RUNNING, 1, 0, true},
        {"holding the fish right", SANTA_HOLDING_FISH, 0, 0, true},
        {"holding the fish left", SANTA_HOLDING_FISH, 1, 0, true},
        {"sinking", SANTA_IDLE, 0, 0.3f, false},
    };
    const Rgb snow{200, 200, 200};
    const float probeX = 150 + SANTA_FOOT_BOX_X + SANTA_GROUND_PROBE_X + 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        al_clear_to_color(al_map_rgb(snow.r, snow.g, snow.b));
        santa->animMode = c.anim;
        santa->facingLeft = c.facingLeft;
        santa->freezeLevel = c.freezeLevel;
        santa->draw();
        // The rows just below the sprite: the shadow's darkened pixels and their middle.
        int darkened = 0;
        double columns = 0;
        for (int y = 100 + SANTA_SPRITE_H; y < 100 + SANTA_SPRITE_H + 8; ++y)
            for (int x = 100; x < 260; ++x) {
                const Rgb p = at(x, y);
                if (p == snow) continue;
                EXPECT_LT(p.r, snow.r) << "only darker";
                ++darkened;
                columns += x + 0.5;
            }
        if (!c.shadow) {
            EXPECT_EQ(darkened, 0);
            continue;
        }
        ASSERT_GT(darkened, 20);
        EXPECT_NEAR(columns / darkened, probeX, 1.0);
        EXPECT_LE(darkened, 8 * 2 * (SANTA_SHADOW_RX + 1)) << "a small shadow";
    }
}

TEST_F(SantaDrawTest, NoDolphinWhileNotFeeding)
{
    santa->feedProgress = 1.0;
    santa->draw();
    EXPECT_EQ(at(150 - 80 + 10, 100 + 60), background);
}

using SantaImagesDeathTest = SantaTest;

TEST_F(SantaImagesDeathTest, AMissingImageIsFatalWithItsMessageAndCode)
{
    struct Case {
        std::vector<const char*> missing;
        bool inConstructor;
        int code;
        const char* message;
    } cases[] = {
        {{"gfx/icon_santa.png"}, true, 919, "Unable to load gfx/icon_santa.png"},
        {{"gfx/icon_fish.png"}, true, 918, "Unable to load gfx/icon_fish.png"},
        {{"gfx/icon_fish.png", "gfx/icon_santa.png"}, true, 919, "Unable to load gfx/icon_santa.png"},
        {{"gfx/santa/santa_idle_04.png"}, false, 19,
         "Error loading one of gfx/santa/santa_idle_01/02/03/04/05.png"},
        {{"gfx/santa/santa_run_01.png"}, false, 19,
         "Error loading one of gfx/santa/santa_run_01/02/03/04.png"},
        {{"gfx/santa/footstep_snow_01.png"}, false, 37, "Error loading gfx/santa/footstep_snow_01.png"},
        {{"gfx/santa/santa_frozen.png"}, false, 36, "Unable to load gfx/santa/santa_frozen.png"},
        {{"gfx/santa/santa_fish.png"}, false, 36, "Unable to load gfx/santa/santa_fish.png"},
        {{"gfx/dolphin_main.png"}, false, 36, "Unable to load gfx/dolphin_main.png"},
        {{"gfx/dolphin_reflect.png"}, false, 36, "Unable to load gfx/dolphin_reflect.png"},
        {{"gfx/radar_bg.png"}, false, 36, "Unable to load gfx/radar_bg.png"},
        {{"gfx/radar_bar.png", "gfx/radar_bg.png"}, false, 36, "Unable to load gfx/radar_bg.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        folder.writeSantaImages();
        for (const char* file : c.missing) folder.remove(file);
        if (c.inConstructor) {
            EXPECT_EXIT(_Santa(), testing::ExitedWithCode(c.code & 0xFF), "");
        } else {
            EXPECT_EXIT(santa->loadGraphics(), testing::ExitedWithCode(c.code & 0xFF), "");
        }
        EXPECT_EQ(lastLogLine(), std::string("FATAL:  ") + c.message);
    }
}

}  // namespace
