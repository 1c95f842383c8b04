// Drawing the penguins and the alarm mark; nothing here changes them.
#include "penguins/PenguinSystem.h"

#include "world/Map.h"

namespace {

// The penguin's head is centred on its sprite's middle column, its top at row 5; the mark
// floats this far above it.
constexpr float PENGUIN_HEAD_CENTRE_X = PENGUIN_CENTRE_X;
constexpr float PENGUIN_HEAD_TOP = 5;
constexpr float ALARM_MARK_GAP = 4;

}  // namespace

void _PenguinSystem::draw(_Map* map)
{
    for (_Penguin* penguin : penguins) {
        ALLEGRO_BITMAP* sprite = nullptr;
        if (penguin->animState == PENGUIN_STANDING) sprite = idleSprites[penguin->idleFrame];
        if (penguin->animState == PENGUIN_MOVING) sprite = runningSprites[penguin->runFrame];
        if (sprite)
            al_draw_bitmap(sprite, penguin->x - map->scrollX, penguin->y - map->scrollY,
                           penguin->flipFlags);
        // Drawn before the next penguin, so a penguin further down the list covers it.
        map->drawOverlayAroundPenguin(penguin);
    }
}

bool _PenguinSystem::alarmMarkAt(const _Map* map, MarkPlace* place) const
{
    if (!alarmPenguin || !alarmMark) return false;
    place->width = static_cast<float>(al_get_bitmap_width(alarmMark) * ALARM_MARK_SCALE);
    place->height = static_cast<float>(al_get_bitmap_height(alarmMark) * ALARM_MARK_SCALE);
    place->x = alarmPenguin->x - map->scrollX + PENGUIN_HEAD_CENTRE_X - place->width / 2;
    place->y = alarmPenguin->y - map->scrollY + PENGUIN_HEAD_TOP - ALARM_MARK_GAP - place->height;
    return true;
}
