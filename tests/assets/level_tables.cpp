#include "level_tables.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include "world/TileTables.h"

namespace leveltest {

const RGB SNOW{marker::SNOW[0], marker::SNOW[1], marker::SNOW[2]};
const RGB ICE{marker::ICE[0], marker::ICE[1], marker::ICE[2]};

std::vector<Rect> waterRects(int tile) {
    for (const WaterRule& rule : WATER_RULES)
        if (rule.tile == tile) {
            std::vector<Rect> rects;
            for (int i = 0; i < rule.count; ++i)
                rects.push_back({rule.rects[i].x1, rule.rects[i].x2, rule.rects[i].y1, rule.rects[i].y2});
            return rects;
        }
    return {};
}

std::vector<int> waterRuleTiles() {
    std::vector<int> all;
    for (const WaterRule& rule : WATER_RULES) all.push_back(rule.tile);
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
