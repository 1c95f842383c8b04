// The map's two pictures of the shipped level as the game makes them at start-up (with a
// display, its tile sheet a texture that is read back) against the same pictures made in
// memory with no display involved: equal pixel for pixel, so the movement rules see the same
// level whatever the renderer.
#include <gtest/gtest.h>

#include <string>

#include <allegro5/allegro.h>

#include "shell/Globals.h"
#include "support/GameHarness.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

// The first pixel where two pictures differ, as "x, y", or "" when they are equal.
std::string firstDifference(const PixelPicture& a, const PixelPicture& b)
{
    if (a.width() != b.width() || a.height() != b.height()) return "different sizes";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.classAt(x, y) != b.classAt(x, y)) return std::to_string(x) + ", " + std::to_string(y);
    return "";
}

TEST(MapPictures, TheGamesPicturesEqualTheMemoryRendering)
{
    GameHarness game;
    ASSERT_NE(gMap, nullptr);
    ASSERT_GT(gMap->groundPixels.width(), 0);
    ALLEGRO_BITMAP* probe = al_create_bitmap(8, 8);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(al_get_bitmap_flags(probe) & ALLEGRO_MEMORY_BITMAP) << "the game drew without a display";
    al_destroy_bitmap(probe);

    const int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    _Map inMemory;
    inMemory.loadMap(1);
    al_set_new_bitmap_flags(flags);
    ASSERT_TRUE(al_get_bitmap_flags(inMemory.tileSheet) & ALLEGRO_MEMORY_BITMAP);

    EXPECT_EQ(firstDifference(gMap->groundPixels, inMemory.groundPixels), "") << "ground picture";
    EXPECT_EQ(firstDifference(gMap->collisionPixels, inMemory.collisionPixels), "") << "collision picture";
}

}  // namespace
