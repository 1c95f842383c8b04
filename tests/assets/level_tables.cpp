#include "level_tables.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

namespace leveltest {

namespace {
struct Rule { std::vector<int> tiles; std::vector<Rect> rects; };
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = {
        {{1, 48, 50, 92, 101}, {{0, 32, 0, 32}}},
        {{2, 32, 93, 102, 109, 111}, {{0, 15, 0, 32}}},
        {{7, 91, 99, 110, 112, 120}, {{20, 32, 0, 32}}},
        {{8, 18, 72, 74, 75}, {{0, 32, 0, 13}}},
        {{30, 39, 41, 45}, {{0, 32, 12, 32}}},
        {{9, 21, 80, 113}, {{0, 32, 0, 15}, {18, 32, 0, 32}}},
        {{13, 69, 100}, {{0, 32, 16, 32}, {18, 32, 0, 32}}},
        {{17, 28}, {{0, 32, 0, 15}, {0, 15, 0, 32}}},
        {{29, 121}, {{0, 15, 0, 32}, {0, 32, 16, 32}}},
    };
    return table;
}
}  // namespace

const RGB SNOW{167, 185, 194};
const RGB ICE{220, 228, 233};

std::vector<Rect> waterRects(int tile) {
    for (const Rule& rule : rules())
        for (int t : rule.tiles)
            if (t == tile) return rule.rects;
    return {};
}

std::vector<int> waterRuleTiles() {
    std::vector<int> all;
    for (const Rule& rule : rules()) all.insert(all.end(), rule.tiles.begin(), rule.tiles.end());
    return all;
}

Picture loadPicture(const std::string& path) {
    Picture pic;
    if (!al_is_system_installed()) al_init();
    if (!al_is_image_addon_initialized()) al_init_image_addon();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bmp = al_load_bitmap(path.c_str());
    if (!bmp) return pic;
    pic.w = al_get_bitmap_width(bmp);
    pic.h = al_get_bitmap_height(bmp);
    pic.px.resize(pic.w * pic.h);
    pic.alpha.resize(pic.w * pic.h);
    al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            unsigned char r, g, b, a;
            al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
            pic.px[y * pic.w + x] = {r, g, b};
            pic.alpha[y * pic.w + x] = a;
        }
    al_unlock_bitmap(bmp);
    al_destroy_bitmap(bmp);
    return pic;
}

RGB tilePixel(const Picture& sheet, int t, int x, int y) {
    int k = (t - 1) * 32;
    return sheet.at(k % sheet.w + x, (k / sheet.w) * 32 + y);
}

double tileShare(const Picture& sheet, int t, RGB c) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) n += tilePixel(sheet, t, x, y) == c;
    return n / 1024.0;
}

std::string runFolder() { return SANTA_RUN_DIR; }

}  // namespace leveltest
