// The compiled-in level with the game's own pictures: the penguins it spawns, and Santa
// hidden behind a lamp and behind a two-by-two object by the overlay pass. The scenes are
// also written to build/shots/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "support/WorldFixtures.h"
#include "world/LevelData.h"
#include "world/Map.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

bool levelIsEmpty()
{
    for (int i = 0; i < LEVEL_CELLS; ++i)
        if (levelGround[i] != 0) return false;
    return true;
}

TEST(ShippedLevel, PenguinsAreListedInRowMajorOrderOfTheirCells)
{
    if (levelIsEmpty()) GTEST_SKIP() << "the level is still the empty placeholder";
    PictureFolder folder;
    folder.writePenguinSprites();
    _Map map;
    map.loadLevel(levelGround, levelObjects, LEVEL_ROWS, LEVEL_COLUMNS);
    _PenguinSystem penguins;
    penguins.createPenguins(&map);
    const int codes[] = {22, 21, 23, 20, 25, 24};
    ASSERT_EQ(penguins.penguins.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const _Penguin* p = penguins.penguins[i];
        const int row = static_cast<int>(p->startY) / 32, col = static_cast<int>(p->startX) / 32;
        EXPECT_EQ(map.cellCode(row, col), codes[i]) << "penguin " << i;
        EXPECT_EQ(std::string(p->lightXName), "lightX[" + std::to_string(codes[i]) + "]");
    }
}

// Every pixel of the shipped level, with the game's own tile sheet: the map's pictures answer
// each marker test the movement rules make (snow on the ground picture; wall, sea and ice on
// the collision picture) exactly as full-colour pictures do, drawn here the long way: the
// tiles by the library onto a level-sized bitmap, water and walls painted over a copy.
TEST(ShippedLevel, PicturesAnswerEveryMarkerTestAsFullColourPicturesWould)
{
    if (levelIsEmpty()) GTEST_SKIP() << "the level is still the empty placeholder";
    if (!fs::exists(fs::path(SANTA_RUN_DIR) / "gfx/Tiles1.bmp"))
        GTEST_SKIP() << "no tile sheet in the run folder";
    TempWorkFolder folder("shipped", {"gfx"});
    initAllegroWithoutDisplay();
    _Map map;
    map.loadMap(1);
    ASSERT_NE(map.tileSheet, nullptr);
    const int width = LEVEL_COLUMNS * 32, height = LEVEL_ROWS * 32;

    ALLEGRO_BITMAP* level = solidBitmap(width, height, al_map_rgb(255, 0, 255));
    al_set_target_bitmap(level);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    const int sheetWidth = al_get_bitmap_width(map.tileSheet);
    for (int r = 0; r < LEVEL_ROWS; ++r)
        for (int c = 0; c < LEVEL_COLUMNS; ++c) {
            const int tile = levelGround[r * LEVEL_COLUMNS + c];
            if (tile <= 0) continue;
            const int k = (tile - 1) * 32;
            al_draw_bitmap_region(map.tileSheet, k % sheetWidth, (k / sheetWidth) * 32, 32, 32,
                                  c * 32, r * 32, 0);
        }
    al_set_target_bitmap(nullptr);
    std::vector<Rgb> ground(static_cast<size_t>(width) * height);
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(level, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    ASSERT_NE(region, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(region->data) + y * region->pitch + x * 4;
            ground[static_cast<size_t>(y) * width + x] = {p[0], p[1], p[2]};
        }
    al_unlock_bitmap(level);
    al_destroy_bitmap(level);

    std::vector<Rgb> collision = ground;
    auto paint = [&](int x1, int y1, int x2, int y2, Rgb colour) {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) collision[static_cast<size_t>(y) * width + x] = colour;
    };
    auto rgbOfMarker = [](const uint8_t m[3]) { return Rgb{m[0], m[1], m[2]}; };
    const Rgb sea = rgbOfMarker(marker::SEA), wall = rgbOfMarker(marker::WALL),
              ice = rgbOfMarker(marker::ICE), snow = rgbOfMarker(marker::SNOW);
    for (int r = 0; r < LEVEL_ROWS; ++r)
        for (int c = 0; c < LEVEL_COLUMNS; ++c) {
            const int x0 = c * 32, y0 = r * 32;
            WaterRect rects[2];
            const int n = waterRects(levelGround[r * LEVEL_COLUMNS + c], rects);
            for (int i = 0; i < n; ++i)
                paint(x0 + rects[i].x1, y0 + rects[i].y1, x0 + rects[i].x2, y0 + rects[i].y2, sea);
            const int standing = footprintRects(levelGround[r * LEVEL_COLUMNS + c], rects);
            for (int i = 0; i < standing; ++i)
                paint(x0 + rects[i].x1, y0 + rects[i].y1, x0 + rects[i].x2, y0 + rects[i].y2, wall);
            const int walls = levelObjects[r * LEVEL_COLUMNS + c] & 0xFF;
            if (walls & WALL_TOP) paint(x0, y0, x0 + 32, y0 + 4, wall);
            if (walls & WALL_LEFT) paint(x0, y0, x0 + 4, y0 + 32, wall);
            if (walls & WALL_RIGHT) paint(x0 + 28, y0, x0 + 32, y0 + 32, wall);
            if (walls & WALL_BOTTOM) paint(x0, y0 + 28, x0 + 32, y0 + 32, wall);
        }

    struct Test {
        const char* name;
        const PixelPicture& picture;
        const std::vector<Rgb>& full;
        Rgb colour;
        long found = 0, wrong = 0;
    } tests[] = {{"snow on the ground", map.groundPixels, ground, snow},
                 {"wall", map.collisionPixels, collision, wall},
                 {"sea", map.collisionPixels, collision, sea},
                 {"ice", map.collisionPixels, collision, ice}};
    for (Test& t : tests)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool full = t.full[static_cast<size_t>(y) * width + x] == t.colour;
                t.found += full;
                t.wrong += t.picture.is(x, y, t.colour.r, t.colour.g, t.colour.b) != full;
            }
    for (const Test& t : tests) {
        EXPECT_EQ(t.wrong, 0) << t.name;
        EXPECT_GT(t.found, 0) << t.name << ": the level has none, so nothing was checked";
    }
    EXPECT_LE(map.groundPixels.bytes() + map.collisionPixels.bytes(), 1536u * 1024u);
}

// Santa drawn with his feet in a cell, over the ground, then the overlay pass.
class HiddenBehindTest : public ::testing::Test {
protected:
    std::unique_ptr<PictureFolder> folder;
    std::unique_ptr<_Map> map;
    std::unique_ptr<_Santa> santa;

    void SetUp() override
    {
        if (levelIsEmpty()) GTEST_SKIP() << "the level is still the empty placeholder";
        if (!fs::exists(fs::path(SANTA_RUN_DIR) / "gfx/Tiles1.bmp"))
            GTEST_SKIP() << "no tile sheet in the run folder";
        folder = std::make_unique<PictureFolder>();
        fs::copy(fs::path(SANTA_RUN_DIR) / "gfx", fs::path(folder->path()) / "gfx",
                 fs::copy_options::recursive);
        map = std::make_unique<_Map>();
        map->loadMap(1);
        santa = std::make_unique<_Santa>();
        santa->loadGraphics();
    }
    void TearDown() override
    {
        santa.reset();
        map.reset();
        folder.reset();
    }

    // The first cell, row by row, with code `code` and `above` in the cell over it.
    bool findBase(int code, int above, int& row, int& col) const
    {
        for (int r = 1; r < LEVEL_ROWS; ++r)
            for (int c = 0; c < LEVEL_COLUMNS; ++c)
                if (map->cellCode(r, c) == code && map->cellCode(r - 1, c) == above) {
                    row = r;
                    col = c;
                    return true;
                }
        return false;
    }

    // Renders the screen with the camera at (sx, sy) and Santa's feet at world (fx, fy).
    ALLEGRO_BITMAP* render(float sx, float sy, float fx, float fy, bool withSanta)
    {
        ALLEGRO_BITMAP* target = solidBitmap(1280, 720, al_map_rgb(0, 0, 0));
        al_set_target_bitmap(target);
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
        map->scrollX = sx;
        map->scrollY = sy;
        santa->x = fx - sx - 32;
        santa->y = fy - sy - 59;
        santa->animMode = SANTA_RUNNING;
        santa->runFrame = 1;
        map->drawGround();
        if (withSanta) santa->draw();
        map->drawOverlayAroundSanta(santa.get());
        al_set_target_bitmap(nullptr);
        return target;
    }

    // Over every opaque pixel of the given piece cells, the picture is the same with and
    // without Santa; and Santa shows somewhere outside them.
    void expectHidden(const char* name, const std::vector<std::pair<int, int>>& pieces,
                      float feetX, float feetY)
    {
        const float sx = std::min(std::max(feetX - 640, 0.0f), 1280.0f);
        const float sy = std::min(std::max(feetY - 360, 0.0f), 520.0f);
        ALLEGRO_BITMAP* with = render(sx, sy, feetX, feetY, true);
        ALLEGRO_BITMAP* without = render(sx, sy, feetX, feetY, false);

        int covered = 0, showingThrough = 0, visibleElsewhere = 0;
        const int left = static_cast<int>(feetX - sx - 32), top = static_cast<int>(feetY - sy - 59);
        for (int y = top; y < top + 58; ++y)
            for (int x = left; x < left + 66; ++x) {
                const int wx = static_cast<int>(x + sx), wy = static_cast<int>(y + sy);
                const bool same = pixelAt(with, x, y) == pixelAt(without, x, y);
                int image = -1;
                for (const auto& cell : pieces)
                    if (cell.first == wy / 32 && cell.second == wx / 32)
                        for (int i = 0; i < OVERLAY_COUNT; ++i)
                            if (map->overlayIds[i] == map->cellCode(cell.first, cell.second)) image = i;
                if (image < 0) {
                    if (!same) ++visibleElsewhere;
                    continue;
                }
                unsigned char r, g, b, a;
                al_unmap_rgba(al_get_pixel(map->overlayImages[image], wx % 32, wy % 32), &r, &g, &b, &a);
                if (a < 255) continue;
                ++covered;
                if (!same) ++showingThrough;
            }
        EXPECT_GT(covered, 50) << name << ": the pieces cover little of Santa";
        EXPECT_EQ(showingThrough, 0) << name << ": Santa shows through a piece";
        EXPECT_GT(visibleElsewhere, 50) << name << ": Santa is not drawn at all";

        fs::create_directories(fs::path(SANTA_BINARY_DIR) / "shots");
        al_save_bitmap((fs::path(SANTA_BINARY_DIR) / "shots" / (std::string(name) + ".png")).c_str(),
                       with);
        al_destroy_bitmap(with);
        al_destroy_bitmap(without);
    }
};

TEST_F(HiddenBehindTest, SantaWalkingBehindALampIsHiddenByItsPieces)
{
    int row = 0, col = 0;
    ASSERT_TRUE(findBase(43, 75, row, col));
    // Feet in the lamp's base row, a little right of its middle: all three pieces cover him.
    expectHidden("behind_lamp", {{row, col}, {row - 1, col}, {row - 2, col}}, 32.0f * col + 26,
                 32.0f * row + 20);
}

TEST_F(HiddenBehindTest, SantaWalkingBehindATwoByTwoObjectIsHiddenByItsPieces)
{
    int row = 0, col = 0;
    const bool found = findBase(44, 73, row, col) || findBase(41, 73, row, col);
    ASSERT_TRUE(found);
    // Feet in the object's base row, between its two columns.
    expectHidden("behind_object", {{row, col}, {row, col + 1}, {row - 1, col}, {row - 1, col + 1}},
                 32.0f * col + 32, 32.0f * row + 20);
}

// Every object has pieces of its own: Santa behind a snowman (one cell) or an igloo (two by
// two, its upper row standing on the lower) is hidden as behind a tree.
TEST_F(HiddenBehindTest, SantaBehindASnowmanOrAnIglooIsHiddenByIt)
{
    int row = 0, col = 0;
    ASSERT_TRUE(findBase(46, 0, row, col));
    // Feet at the top of the snowman's footprint, in its row.
    expectHidden("behind_snowman", {{row, col}}, 32.0f * col + 16, 32.0f * row + 18);
    ASSERT_TRUE(findBase(56, 76, row, col));
    // Feet at the bottom of the igloo's upper row, behind its dome.
    expectHidden("behind_igloo", {{row - 1, col}, {row - 1, col + 1}}, 32.0f * col + 32, 32.0f * row - 2);
}

}  // namespace
