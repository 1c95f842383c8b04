#include "world/PixelPicture.h"

void PixelPicture::resize(int width, int height)
{
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height * 3, 0);
}

void PixelPicture::clear()
{
    width_ = height_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

ALLEGRO_COLOR PixelPicture::at(int x, int y) const
{
    if (!contains(x, y)) return al_map_rgba(1, 2, 3, 0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    return al_map_rgb(p[0], p[1], p[2]);
}

void PixelPicture::set(int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    if (!contains(x, y)) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}
