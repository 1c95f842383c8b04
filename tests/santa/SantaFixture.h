#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "santa/Santa.h"
#include "support/WorldFixtures.h"
#include "world/Map.h"

// Santa on a plain level of the real size (80 x 40 cells) whose pictures are filled with an
// ordinary ground colour; each test paints the few marker pixels it needs.
class SantaTest : public ::testing::Test {
protected:
    testsupport::PictureFolder folder;
    _Map map;
    std::unique_ptr<_Santa> santa;

    static constexpr uint8_t kPlain[3] = {90, 100, 110};

    void SetUp() override
    {
        folder.writeSantaImages();
        santa = std::make_unique<_Santa>();
        map.rows = 40;
        map.columns = 80;
        map.groundLayer.assign(40, std::vector<int16_t>(80, 3));
        map.objectLayer.assign(40, std::vector<int16_t>(80, 0));
        map.maxScrollX = 1280;
        map.maxScrollY = 520;
        fill(map.groundPixels, kPlain[0], kPlain[1], kPlain[2]);
        fill(map.collisionPixels, kPlain[0], kPlain[1], kPlain[2]);
    }

    // A new Santa on clean pictures.
    void reset()
    {
        santa = std::make_unique<_Santa>();
        fill(map.groundPixels, kPlain[0], kPlain[1], kPlain[2]);
        fill(map.collisionPixels, kPlain[0], kPlain[1], kPlain[2]);
    }

    static void fill(PixelPicture& picture, uint8_t r, uint8_t g, uint8_t b)
    {
        picture.resize(2560, 1280);
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 2560; ++x) picture.set(x, y, r, g, b);
    }

    // Puts Santa's sprite corner at world (wx, wy) with the camera at (sx, sy).
    void place(float sx, float sy, float wx, float wy)
    {
        map.scrollX = sx;
        map.scrollY = sy;
        santa->x = wx - sx;
        santa->y = wy - sy;
    }
    // For the camera cases of one axis: that axis's scroll, screen position and speed as given,
    // the other axis in the middle of the level and still; no acceleration.
    void placeOnOneAxis(bool horizontal, float scroll, float pos, float v)
    {
        santa->accel = 0;
        map.scrollX = horizontal ? scroll : 600;
        map.scrollY = horizontal ? 200 : scroll;
        santa->x = horizontal ? pos : 630;
        santa->y = horizontal ? 330 : pos;
        santa->vx = horizontal ? v : 0;
        santa->vy = horizontal ? 0 : v;
    }
    void setCode(int row, int col, int code) { map.objectLayer[row][col] = static_cast<int16_t>(code << 8); }

    void key(int type, int keycode)
    {
        ALLEGRO_EVENT event{};
        event.type = type;
        event.keyboard.type = type;
        event.keyboard.keycode = keycode;
        santa->handleKey(event);
    }
    void tick(int snowflakes = 0, bool movement = true) { santa->update(&map, snowflakes, movement); }
};
