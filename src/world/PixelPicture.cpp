/*
 * Keeps a level-sized picture as packed marker classes, one or two bits a pixel, turning colours
 * into classes as they are written. resize must come before any write, since it sets the size and
 * clears every pixel to class 0. fill, setRow and copyRow all write through put.
 */
#include "world/PixelPicture.h"

#include <algorithm>
#include <cstring>

PixelPicture::PixelPicture(std::initializer_list<Rgb> markers)
{
    for (const Rgb& m : markers)
        if (markerCount_ < MAX_MARKERS) markers_[markerCount_++] = m;
    // Classes 0 to markerCount_ must fit; with two bits a pixel a byte never splits a pixel.
    bits_ = markerCount_ <= 1 ? 1 : 2;
    // Example: one marker gives mask 1, two or three give mask 3.
    mask_ = (1 << bits_) - 1;
}

void PixelPicture::resize(int width, int height)
{
    width_ = width;
    height_ = height;
    const size_t bits = static_cast<size_t>(width) * height * bits_;
    // Rounded up to whole bytes: a 3 x 1 picture at two bits is 6 bits, one byte.
    data_.assign((bits + 7) / 8, 0);
}

void PixelPicture::clear()
{
    width_ = height_ = 0;
    data_.clear();
    data_.shrink_to_fit();
}

ALLEGRO_COLOR PixelPicture::at(int x, int y) const
{
    const int c = classAt(x, y);
    // Class 0 maps to a colour with alpha 0, which no marker, mapped opaque, can equal.
    if (c == 0) return al_map_rgba(1, 2, 3, 0);
    const Rgb& m = markers_[c - 1];
    return al_map_rgb(m.r, m.g, m.b);
}

void PixelPicture::fill(int x1, int y1, int x2, int y2, uint8_t r, uint8_t g, uint8_t b)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    const int cls = classOf(r, g, b);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) put(static_cast<size_t>(y) * width_ + x, cls);
}

void PixelPicture::setRow(int x, int y, const uint8_t* pixels, int count, int stride)
{
    if (y < 0 || y >= height_) return;
    if (x < 0) {
        // A start left of the picture skips that many source pixels: x = -2 drops two and writes
        // from column 0.
        pixels += static_cast<ptrdiff_t>(-x) * stride;
        count += x;
        x = 0;
    }
    count = std::min(count, width_ - x);
    size_t index = static_cast<size_t>(y) * width_ + x;
    for (int i = 0; i < count; ++i, pixels += stride)
        put(index++, classOf(pixels[0], pixels[1], pixels[2]));
}

void PixelPicture::copyRow(const PixelPicture& from, int fx, int fy, int x, int y, int count)
{
    // Both offsets use this picture's bits_, which is why from must have the same markers.
    const size_t src = (static_cast<size_t>(fy) * from.width_ + fx) * bits_;
    const size_t dst = (static_cast<size_t>(y) * width_ + x) * bits_;
    const size_t length = static_cast<size_t>(count) * bits_;
    // At two bits, byte-aligned means both pixel indices and count are multiples of 4; then whole
    // bytes are copied.
    if (src % 8 == 0 && dst % 8 == 0 && length % 8 == 0) {
        std::memcpy(&data_[dst / 8], &from.data_[src / 8], length / 8);
        return;
    }
    for (int i = 0; i < count; ++i)
        put(static_cast<size_t>(y) * width_ + x + i, from.classAt(fx + i, fy));
}
