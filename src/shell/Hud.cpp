#include "shell/Hud.h"

#include <allegro5/allegro.h>

#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "shell/Window.h"

namespace {

struct Message {
    int state;
    const char* first;
    const char* second;
    float r, g, b;
};

const Message kMessages[] = {
    {STATE_CAUGHT_FOOTSTEPS, "Your footsteps were seen by a penguin!", "You lost a fish!", 1, 0.3f, 0.3f},
    {STATE_CAUGHT_SEEN, "You were seen by a penguin!", "You lost a fish!", 1, 0.3f, 0.3f},
    {STATE_LOST_LIFE, "You fell into the freezing sea!", "You lost a life!", 1, 0.3f, 0.3f},
    {STATE_OUT_OF_LIVES, "You ran out lives and have to return to the North Pole!", "Bad luck santa!", 1, 0.3f, 0.3f},
    {STATE_OUT_OF_FISH, "You ran out fish and have to return to the North Pole!", "Bad luck santa!", 1, 0.3f, 0.3f},
    {STATE_DOLPHIN_SAVED, "You found and fed a dolphin!", "The dolphin regained strength and swam home!", 0.5f, 0.5f, 1},
    {STATE_VICTORY, "You saved all the dolphins!!", "CONGRATULATIONS SANTA!", 0.5f, 1, 0.5f},
};

// The messages are centred a little left of the window's middle.
constexpr float kMessageX = WINDOW_CENTRE_X - 20;

}  // namespace

void drawHud()
{
    if (gameState == STATE_VICTORY) return;
    al_draw_bitmap(gSanta->images[SANTA_IMG_ICON_SANTA], 1060, 11, 0);
    al_draw_bitmap(gSanta->images[SANTA_IMG_ICON_FISH], 1166, 18, 0);
    al_draw_bitmap(gSanta->images[SANTA_IMG_RADAR_BACKGROUND], 125, 28, 0);
    if (gSanta->radar > 0) {
        al_draw_bitmap_region(gSanta->images[SANTA_IMG_RADAR_BAR], 0, 0,
                              static_cast<float>(gSanta->radar * 118), 20, 127, 30, 0);
    }
    const ALLEGRO_COLOR white = al_map_rgb_f(1, 1, 1);
    gSystem->drawShadowText(gSystem->fontMain, white, 1116, 30, 0, gSanta->livesText);
    gSystem->drawShadowText(gSystem->fontMain, white, 1234, 30, 0, gSanta->fishText);
    gSystem->drawShadowText(gSystem->fontSmall, al_map_rgb(255, 255, 255), 30, 30, 0, "Radar:");
}

void drawMessages()
{
    if (gameState == STATE_DOLPHIN_THANKS) {
        const ALLEGRO_COLOR yellow = al_map_rgb_f(1, 1, 0.1f);
        if (gSanta->dolphinIndex == 0) {
            gSystem->drawShadowText(gSystem->fontSmall, yellow, gSanta->x - 60, gSanta->y + 85, 1.0f,
                                    "Thank you santa!");
        } else if (gSanta->dolphinIndex == 1) {
            gSystem->drawShadowText(gSystem->fontSmall, yellow, gSanta->x + 135, gSanta->y + 85, 1.0f,
                                    "Thank you santa!");
        }
        return;
    }
    for (const Message& m : kMessages) {
        if (m.state != gameState) continue;
        gSystem->drawShadowText(gSystem->fontMain, al_map_rgb_f(1, 1, 1), kMessageX, 320, 1.0f,
                                m.first);
        gSystem->drawShadowText(gSystem->fontMain, al_map_rgb_f(m.r, m.g, m.b), kMessageX, 370, 1.0f,
                                m.second);
        return;
    }
}
