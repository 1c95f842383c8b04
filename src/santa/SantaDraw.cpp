// Drawing: his shadow, Santa himself (sinking when he freezes), the rising dolphin, and his
// footprints. Nothing here changes him.
#include "santa/Santa.h"

#include <allegro5/allegro_primitives.h>

#include "world/Map.h"

namespace {

// The fish-holding picture is wider than the others: drawn this far left of Santa's x when he
// faces left, this far right of it when he faces right.
constexpr float HOLDING_FISH_LEFT = 13;
constexpr float HOLDING_FISH_RIGHT = 11;
// While he sinks, the frozen overlay gains opacity this many times as fast as he goes down.
constexpr float FROZEN_OVERLAY_RATE = 2;
// The dolphin's picture and its reflection's.
constexpr int DOLPHIN_W = 59;
constexpr int DOLPHIN_H = 28;

}  // namespace

void _Santa::drawShadow()
{
    // Under the pixel the ground rules read, whatever picture he shows (the fish-holding one
    // stands to the side); gone while he sinks.
    if (freezeLevel != 0) return;
    const float cx = x + SANTA_FOOT_BOX_X + SANTA_GROUND_PROBE_X + 0.5f;
    const float cy = y + SANTA_FOOT_BOX_Y + SANTA_GROUND_PROBE_Y + SANTA_SHADOW_BELOW_PROBE + 0.5f;
    al_draw_filled_ellipse(cx, cy, SANTA_SHADOW_RX, SANTA_SHADOW_RY,
                           al_map_rgba_f(0, 0, 0, SANTA_SHADOW_OPACITY));
}

void _Santa::draw()
{
    drawShadow();
    if (freezeLevel != 0) {
        // Sinks into the water while the frozen overlay covers him.
        const float h = (1 - freezeLevel) * SANTA_SPRITE_H;
        ALLEGRO_BITMAP* sinking = images[SANTA_IMG_IDLE];
        ALLEGRO_BITMAP* frozen = images[SANTA_IMG_FROZEN];
        if (sinking)
            al_draw_bitmap_region(sinking, 0, 0, SANTA_SPRITE_W, h, x, y + SANTA_SPRITE_H - h,
                                  facingLeft);
        if (frozen)
            al_draw_tinted_bitmap_region(frozen,
                                         al_map_rgba_f(1, 1, 1, FROZEN_OVERLAY_RATE * freezeLevel),
                                         0, 0, SANTA_SPRITE_W, h, x, y + SANTA_SPRITE_H - h,
                                         facingLeft);
    } else {
        ALLEGRO_BITMAP* image = nullptr;
        float drawX = x;
        int flags = facingLeft;
        if (animMode == SANTA_IDLE) {
            image = images[SANTA_IMG_IDLE + idleFrame];
        } else if (animMode == SANTA_RUNNING) {
            image = images[SANTA_IMG_RUN + runFrame];
        } else if (animMode == SANTA_HOLDING_FISH) {
            image = images[SANTA_IMG_HOLDING_FISH];
            drawX = facingLeft ? x - HOLDING_FISH_LEFT : x + HOLDING_FISH_RIGHT;
            flags = facingLeft ? ALLEGRO_FLIP_HORIZONTAL : 0;
        }
        if (image) al_draw_bitmap(image, drawX, y, flags);
    }
    ALLEGRO_BITMAP* dolphin = images[SANTA_IMG_DOLPHIN];
    ALLEGRO_BITMAP* reflection = images[SANTA_IMG_DOLPHIN_REFLECTION];
    if (feeding && dolphin && reflection) {
        // The dolphin rises out of the water line; its reflection grows below it.
        const float h = static_cast<float>(DOLPHIN_H * feedProgress);
        const float dolphinX =
            dolphinIndex == 0 ? x + SANTA_DOLPHIN_LEFT_X : x + SANTA_DOLPHIN_RIGHT_X;
        const float waterLine = y + SANTA_DOLPHIN_WATER_LINE_Y;
        const int flags = dolphinIndex == 0 ? 0 : ALLEGRO_FLIP_HORIZONTAL;
        al_draw_bitmap_region(dolphin, 0, 0, DOLPHIN_W, h, dolphinX, waterLine - h, flags);
        al_draw_bitmap_region(reflection, 0, DOLPHIN_H - h, DOLPHIN_W, h, dolphinX, waterLine,
                              flags);
    }
}

void _Santa::drawFootsteps(_Map* map)
{
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
    ALLEGRO_BITMAP* footprint = images[SANTA_IMG_FOOTPRINT];
    if (!footprint) return;
    al_hold_bitmap_drawing(true);
    for (_Footstep* footstep : footsteps)
        al_draw_tinted_bitmap(footprint, al_map_rgba_f(1, 1, 1, footstep->alpha),
                              footstep->x - map->scrollX, footstep->y - map->scrollY, 0);
    al_hold_bitmap_drawing(false);
}
