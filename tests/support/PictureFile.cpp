/*
 * Reads picture files and bitmaps into PictureFile's plain RGBA rows: files are loaded as memory
 * bitmaps with the image add-on started once, then locked in one fixed byte order and copied row
 * by row.
 */
#include "support/PictureFile.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>

namespace testsupport {

namespace {

bool startImageAddon()
{
    // Memory bitmaps: no display is needed to read pictures.
    static const bool ok = al_init() && al_init_image_addon();
    return ok;
}

} // namespace

double PictureFile::meanLuminance(int x0, int y0, int x1, int y1) const
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += luminance(x, y);
    return sum / ((x1 - x0) * (y1 - y0));
}

PictureFile loadPictureFile(const std::string& path)
{
    PictureFile pic;
    if (!startImageAddon()) return pic;
    // Saved and put back so the memory-bitmap choice does not reach bitmaps the game or later
    // tests make.
    const int oldFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // Without premultiplied alpha the colour bytes stay as the file stores them.
    ALLEGRO_BITMAP* bmp = al_load_bitmap_flags(path.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA);
    al_set_new_bitmap_flags(oldFlags);
    if (!bmp) return pic;
    pic = readBitmap(bmp);
    al_destroy_bitmap(bmp);
    return pic;
}

PictureFile readBitmap(ALLEGRO_BITMAP* bitmap)
{
    PictureFile pic;
    ALLEGRO_LOCKED_REGION* lock =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!lock) return pic;
    pic.width = al_get_bitmap_width(bitmap);
    pic.height = al_get_bitmap_height(bitmap);
    pic.rgba.resize(static_cast<size_t>(pic.width) * pic.height * 4);
    for (int y = 0; y < pic.height; ++y) {
        // Rows are copied one by one because a row's pitch need not be width * 4 bytes.
        const uint8_t* src = static_cast<const uint8_t*>(lock->data) + static_cast<ptrdiff_t>(y) * lock->pitch;
        std::copy(src, src + pic.width * 4, &pic.rgba[static_cast<size_t>(y) * pic.width * 4]);
    }
    al_unlock_bitmap(bitmap);
    return pic;
}

}  // namespace testsupport
