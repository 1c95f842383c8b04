#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ALLEGRO_BITMAP;

namespace testsupport {

// A picture file read through Allegro's image add-on, the way the game reads it, into plain
// RGBA bytes (alpha not premultiplied) so tests can look at single pixels without a display.
struct PictureFile {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;   // row by row, 4 bytes a pixel

    bool loaded() const { return width > 0; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
    bool opaque(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && alpha(x, y) > 0; }
    double luminance(int x, int y) const
    {
        const uint8_t* p = at(x, y);
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    // The mean luminance of the pixels from (x0, y0) up to, not including, (x1, y1).
    double meanLuminance(int x0, int y0, int x1, int y1) const;
};

// Loads a PNG or BMP; an unreadable file gives a picture with loaded() false.
PictureFile loadPictureFile(const std::string& path);

// What a bitmap holds now, read back (the window's back buffer after a frame is drawn, for
// one); a bitmap that cannot be read gives a picture with loaded() false.
PictureFile readBitmap(ALLEGRO_BITMAP* bitmap);

}  // namespace testsupport
