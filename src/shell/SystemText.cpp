#include "shell/System.h"

// Text that stays readable over the world: a shadow below it, and an outline all round.

namespace {
// How far below the text its shadow lies.
constexpr float SHADOW_DROP = 2;
// How far the outline reaches out from the text, each way.
constexpr int OUTLINE_REACH = 1;
}  // namespace

void _System::drawShadowText(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y,
                             float flags, const char* text)
{
    const int alignment = static_cast<int>(flags);
    al_draw_text(font, shadowColor, x, y + SHADOW_DROP, alignment, text);
    al_draw_text(font, color, x, y, alignment, text);
}

void _System::drawOutlinedText(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y,
                               float flags, const char* text)
{
    const int alignment = static_cast<int>(flags);
    al_hold_bitmap_drawing(true);
    al_draw_text(font, shadowColor, x, y + SHADOW_DROP, alignment, text);
    for (int dy = -OUTLINE_REACH; dy <= OUTLINE_REACH; ++dy)
        for (int dx = -OUTLINE_REACH; dx <= OUTLINE_REACH; ++dx)
            if (dx || dy) al_draw_text(font, shadowColor, x + dx, y + dy, alignment, text);
    al_hold_bitmap_drawing(false);
    al_draw_text(font, color, x, y, alignment, text);
}
