/*
 * Checks the shell object's shadow text and fade on 64 x 32 memory bitmaps, so no window is
 * needed. The suite starts Allegro and its addons once, and each test gets a fresh target and the
 * builtin font. The shadow test compares the target with a mask of where Allegro alone puts the
 * same text, and the fade test samples a white target after each fade level.
 */
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "shell/System.h"

namespace {

// Drawing helpers of the shell object, checked pixel by pixel on memory bitmaps.
class SystemDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(al_init());
        ASSERT_TRUE(al_init_font_addon());
        // As the game's start-up does: the fade is a filled rectangle.
        ASSERT_TRUE(al_init_primitives_addon());
    }
    void SetUp() override
    {
        // Must come before any al_create_bitmap, here and in glyphMask, so that every bitmap is a
        // memory bitmap.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        system_.shadowColor = al_map_rgb(0, 0, 0);
        target_ = al_create_bitmap(64, 32);
        font_ = al_create_builtin_font();
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override
    {
        al_destroy_bitmap(target_);
        al_destroy_font(font_);
    }
    void clearTarget(ALLEGRO_COLOR c)
    {
        al_set_target_bitmap(target_);
        al_clear_to_color(c);
    }
    // Where Allegro itself puts the glyph pixels of text drawn at (x, y).
    std::vector<bool> glyphMask(float x, float y, int flags)
    {
        ALLEGRO_BITMAP* scratch = al_create_bitmap(64, 32);
        al_set_target_bitmap(scratch);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_draw_text(font_, al_map_rgb(255, 255, 255), x, y, flags, "Hi");
        std::vector<bool> mask(64 * 32);
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 64; ++px)
                mask[py * 64 + px] = al_get_pixel(scratch, px, py).r > 0.5f;
        al_destroy_bitmap(scratch);
        return mask;
    }
    static bool near(ALLEGRO_COLOR c, float r, float g, float b)
    {
        return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
    }

    _System system_;
    ALLEGRO_BITMAP* target_ = nullptr;
    ALLEGRO_FONT* font_ = nullptr;
};

TEST_F(SystemDrawTest, ShadowTextPutsTheShadowTwoPixelsBelowTheText)
{
    struct Case {
        float flags;
        int allegroFlags;
    };
    // The flags argument is a float: 0 is expected to draw left-aligned, while both 1.0 and the
    // fractional 1.7 are expected to draw centred.
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, ALLEGRO_ALIGN_CENTRE}, Case{1.7f, ALLEGRO_ALIGN_CENTRE}}) {
        SCOPED_TRACE(c.flags);
        const std::vector<bool> text = glyphMask(32, 8, c.allegroFlags);
        clearTarget(al_map_rgb(255, 255, 255));
        system_.drawShadowText(font_, al_map_rgb(255, 0, 0), 32, 8, c.flags, "Hi");
        int textPixels = 0, shadowPixels = 0;
        for (int py = 0; py < 32; ++py) {
            for (int px = 0; px < 64; ++px) {
                const ALLEGRO_COLOR got = al_get_pixel(target_, px, py);
                if (text[py * 64 + px]) {
                    ++textPixels;
                    EXPECT_TRUE(near(got, 1, 0, 0)) << px << "," << py;
                } else if (py >= 2 && text[(py - 2) * 64 + px]) {
                    ++shadowPixels;
                    EXPECT_TRUE(near(got, 0, 0, 0)) << px << "," << py;
                } else {
                    EXPECT_TRUE(near(got, 1, 1, 1)) << px << "," << py;
                }
            }
        }
        // These lower bounds make sure the text and its shadow were really drawn, not just left as
        // white.
        EXPECT_GT(textPixels, 10);
        EXPECT_GT(shadowPixels, 3);
    }
}

TEST_F(SystemDrawTest, FadeDarkensEverythingByItsLevel)
{
    struct Case {
        float fade;
        float expected;  // brightness left of a white target
    };
    // A level of 1.4 is expected to leave black, as 1.0 does. With the blending below, 0.5 keeps
    // half the white.
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 0.5f}, Case{1.0f, 0.0f}, Case{1.4f, 0.0f}}) {
        SCOPED_TRACE(c.fade);
        clearTarget(al_map_rgb(255, 255, 255));
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        system_.fade = c.fade;
        system_.drawFade();
        // Two opposite corners and an inner pixel, so the fade covers the whole target.
        for (const auto& p : {std::pair{0, 0}, std::pair{63, 31}, std::pair{20, 10}}) {
            const ALLEGRO_COLOR got = al_get_pixel(target_, p.first, p.second);
            EXPECT_NEAR(got.r, c.expected, 0.01f);
            EXPECT_NEAR(got.b, c.expected, 0.01f);
        }
    }
}

}  // namespace
