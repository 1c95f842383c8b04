#pragma once

#include <cstdint>
#include <vector>

#include <allegro5/allegro.h>

// One colour per world pixel of the level, packed to 8 bits a channel: the pictures are
// rendered from 8-bit tiles, so this answers every exact colour test the same way as full
// float colours would, at a quarter of the memory.
class PixelPicture {
public:
    void resize(int width, int height);
    void clear();

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Colour at column x, row y. Outside the picture it reads as nothing: a colour that
    // matches none of the marker colours (wall, sea, ice, snow).
    ALLEGRO_COLOR at(int x, int y) const;
    // Exact red-green-blue test; false outside the picture.
    bool is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const
    {
        if (!contains(x, y)) return false;
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
        return p[0] == r && p[1] == g && p[2] == b;
    }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
    uint8_t* row(int y) { return &pixels_[static_cast<size_t>(y) * width_ * 3]; }
    const uint8_t* row(int y) const { return &pixels_[static_cast<size_t>(y) * width_ * 3]; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};
