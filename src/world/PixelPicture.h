#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <allegro5/allegro.h>

// What the movement rules need to know of each world pixel of the level: which of a few
// marker colours it has, if any. The rules only ever test the pictures for their marker
// colours, so a class a pixel answers every one of those tests as the full colour would, in a
// bit a pixel for one marker and two bits for up to three (1.2 MiB for both level pictures
// instead of 19 MiB).
class PixelPicture {
public:
    struct Rgb {
        uint8_t r, g, b;
    };
    static constexpr int MAX_MARKERS = 3;

    PixelPicture() = default;
    // The colours this picture tells apart; every other colour is kept as none of them.
    explicit PixelPicture(std::initializer_list<Rgb> markers);

    void resize(int width, int height);
    void clear();

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int markerCount() const { return markerCount_; }

    // 1 + the index of the pixel's marker colour, 0 for none and outside the picture.
    int classAt(int x, int y) const
    {
        if (!contains(x, y)) return 0;
        const size_t bit = (static_cast<size_t>(y) * width_ + x) * bits_;
        return (data_[bit >> 3] >> (bit & 7)) & mask_;
    }
    // 1 + the index of the marker colour (r, g, b), 0 when it is none of them.
    int classOf(uint8_t r, uint8_t g, uint8_t b) const
    {
        for (int i = 0; i < markerCount_; ++i)
            if (markers_[i].r == r && markers_[i].g == g && markers_[i].b == b) return i + 1;
        return 0;
    }

    // The pixel's marker colour; any other pixel, and outside the picture, reads as a colour
    // that is none of the markers.
    ALLEGRO_COLOR at(int x, int y) const;
    // Exact red-green-blue test of a marker colour; false outside the picture, and for a
    // colour that is not one of this picture's markers.
    bool is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const
    {
        const int c = classOf(r, g, b);
        return c != 0 && classAt(x, y) == c;
    }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        if (contains(x, y)) put(static_cast<size_t>(y) * width_ + x, classOf(r, g, b));
    }
    // Sets the pixels from (x1, y1) up to, not including, (x2, y2); clipped to the picture.
    void fill(int x1, int y1, int x2, int y2, uint8_t r, uint8_t g, uint8_t b);
    // Sets count pixels of row y from column x on from 8-bit pixels `stride` bytes apart,
    // red, green and blue first.
    void setRow(int x, int y, const uint8_t* pixels, int count, int stride);
    // Copies count pixels of row fy from column fx of `from`, a picture of the same marker
    // colours, to row y from column x; both ranges must lie inside their pictures.
    void copyRow(const PixelPicture& from, int fx, int fy, int x, int y, int count);
    // Bytes held for the pixels.
    size_t bytes() const { return data_.size(); }

private:
    void put(size_t index, int cls)
    {
        const size_t bit = index * bits_;
        uint8_t& byte = data_[bit >> 3];
        const int shift = static_cast<int>(bit & 7);
        byte = static_cast<uint8_t>((byte & ~(mask_ << shift)) | (cls << shift));
    }

    int width_ = 0;
    int height_ = 0;
    Rgb markers_[MAX_MARKERS] = {};
    int markerCount_ = 0;
    int bits_ = 1;
    int mask_ = 1;
    std::vector<uint8_t> data_;
};
