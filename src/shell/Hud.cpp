#include "shell/Hud.h"

#include <allegro5/allegro.h>
#include <vector>

#include "core/Window.h"
#include "input/Actions.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Globals.h"
#include "shell/System.h"

namespace {

struct Message {
    int state;
    const char* first;
    const char* second;
    float r, g, b;
};

const Message MESSAGES[] = {
    {STATE_CAUGHT_FOOTSTEPS, "Your footsteps were seen by a penguin!", "You lost a fish!", 1, 0.3f, 0.3f},
    {STATE_CAUGHT_SEEN, "You were seen by a penguin!", "You lost a fish!", 1, 0.3f, 0.3f},
    {STATE_LOST_LIFE, "You fell into the freezing sea!", "You lost a life!", 1, 0.3f, 0.3f},
    {STATE_OUT_OF_LIVES, "You ran out of lives and have to return to the North Pole!", "Bad luck, Santa!", 1, 0.3f, 0.3f},
    {STATE_OUT_OF_FISH, "You ran out of fish and have to return to the North Pole!", "Bad luck, Santa!", 1, 0.3f, 0.3f},
    {STATE_DOLPHIN_SAVED, "You found and fed a dolphin!", "The dolphin regained strength and swam home!", 0.5f, 0.5f, 1},
    {STATE_VICTORY, "You saved all the dolphins!!", "CONGRATULATIONS SANTA!", 0.5f, 1, 0.5f},
};

// The two lines' band, the second line's text and shadow included.
constexpr float MESSAGE_BOTTOM = HUD_MESSAGE_SECOND_Y + 36;
// The alarm mark keeps this far clear of the message lines.
constexpr float MARK_CLEARANCE = 8;

// A dolphin's thanks stand beside it, from Santa's corner: the first dolphin swims to his
// left, the second to his right.
constexpr float THANKS_FIRST_DOLPHIN_X = -60;
constexpr float THANKS_SECOND_DOLPHIN_X = 135;
constexpr float THANKS_Y = 85;

// The paused frame: the game dimmed, the word and one line of keys low in the window. The
// camera keeps Santa in the middle and he starts in the upper half; the bottom hides least.
// Dimmed lightly: a player pauses to look, and at night in heavy snow a darker veil hid the
// shore and the penguins he paused to find.
constexpr float PAUSED_DIM = 0.45f;
constexpr float PAUSED_KEYS_Y = WINDOW_HEIGHT - 60;
constexpr float PAUSED_Y = PAUSED_KEYS_Y - 52;
const std::vector<KeyLineEntry> PAUSED_KEYS = {{Action::Pause, "play on"},
                                                {Action::Back, "title"},
                                                {Action::WalkLeft, "walk"},
                                                {Action::Fish, "fish"},
                                                {Action::Options, "options"},
                                                {Action::Help, "how to play"}};

bool alarmShowing()
{
    return gameState == STATE_SPOTTED || gameState == STATE_SPOTTED_FADE ||
           gameState == STATE_CAUGHT_FOOTSTEPS || gameState == STATE_CAUGHT_SEEN;
}

}  // namespace

void drawHud()
{
    if (gameState == STATE_VICTORY) return;
    al_draw_bitmap(gSanta->images[SANTA_IMG_ICON_SANTA], HUD_SANTA_ICON_X, HUD_SANTA_ICON_Y, 0);
    al_draw_bitmap(gSanta->images[SANTA_IMG_ICON_FISH], HUD_FISH_ICON_X, HUD_FISH_ICON_Y, 0);
    al_draw_bitmap(gSanta->images[SANTA_IMG_RADAR_BACKGROUND], HUD_RADAR_X, HUD_RADAR_Y, 0);
    if (gSanta->radar > 0) {
        al_draw_bitmap_region(gSanta->images[SANTA_IMG_RADAR_BAR], 0, 0,
                              static_cast<float>(gSanta->radar * HUD_RADAR_BAR_WIDTH),
                              HUD_RADAR_BAR_HEIGHT, HUD_RADAR_BAR_X, HUD_RADAR_BAR_Y, 0);
    }
    // Outlined: white text alone washes out over the big flakes of heavy snow.
    const ALLEGRO_COLOR white = al_map_rgb_f(1, 1, 1);
    gSystem->drawOutlinedText(gSystem->fontMain, white, HUD_LIVES_X, HUD_COUNTER_Y, 0, gSanta->livesText);
    gSystem->drawOutlinedText(gSystem->fontMain, white, HUD_FISH_X, HUD_COUNTER_Y, 0, gSanta->fishText);
    gSystem->drawOutlinedText(gSystem->fontSmall, al_map_rgb(255, 255, 255), HUD_RADAR_LABEL_X,
                              HUD_RADAR_LABEL_Y, 0, "Radar:");
}

void drawAlarmMark()
{
    if (!alarmShowing()) return;
    _PenguinSystem::MarkPlace mark{};
    if (!gPenguinSystem->alarmMarkAt(gMap, &mark)) return;
    // On the black screen after the alarm the penguin stands behind the message: the mark
    // rises above the lines instead of covering them.
    const bool message = gameState == STATE_CAUGHT_FOOTSTEPS || gameState == STATE_CAUGHT_SEEN;
    if (message && mark.y + mark.height > HUD_MESSAGE_FIRST_Y - MARK_CLEARANCE && mark.y < MESSAGE_BOTTOM)
        mark.y = HUD_MESSAGE_FIRST_Y - MARK_CLEARANCE - mark.height;
    ALLEGRO_BITMAP* sprite = gPenguinSystem->alarmMark;
    al_draw_scaled_bitmap(sprite, 0, 0, static_cast<float>(al_get_bitmap_width(sprite)),
                          static_cast<float>(al_get_bitmap_height(sprite)), mark.x, mark.y,
                          mark.width, mark.height, 0);
}

void drawPaused()
{
    gSystem->dimWindow(PAUSED_DIM);
    const ALLEGRO_COLOR white = al_map_rgb_f(1, 1, 1);
    gSystem->drawOutlinedText(gSystem->fontLarge, white, WINDOW_CENTRE_X, PAUSED_Y,
                              TEXT_CENTRED, "Paused");
    gSystem->drawOutlinedText(gSystem->fontSmall, white, WINDOW_CENTRE_X, PAUSED_KEYS_Y,
                              TEXT_CENTRED, keysLine(PAUSED_KEYS, true).c_str());
}

void drawMessages()
{
    if (gameState == STATE_DOLPHIN_THANKS) {
        const ALLEGRO_COLOR yellow = al_map_rgb_f(1, 1, 0.1f);
        if (gSanta->dolphinIndex == 0) {
            gSystem->drawShadowText(gSystem->fontSmall, yellow, gSanta->x + THANKS_FIRST_DOLPHIN_X,
                                    gSanta->y + THANKS_Y,
                                    TEXT_CENTRED, "Thank you santa!");
        } else if (gSanta->dolphinIndex == 1) {
            gSystem->drawShadowText(gSystem->fontSmall, yellow, gSanta->x + THANKS_SECOND_DOLPHIN_X,
                                    gSanta->y + THANKS_Y,
                                    TEXT_CENTRED, "Thank you santa!");
        }
        return;
    }
    for (const Message& m : MESSAGES) {
        if (m.state != gameState) continue;
        gSystem->drawShadowText(gSystem->fontMain, al_map_rgb_f(1, 1, 1), HUD_MESSAGE_X, HUD_MESSAGE_FIRST_Y,
                                TEXT_CENTRED, m.first);
        gSystem->drawShadowText(gSystem->fontMain, al_map_rgb_f(m.r, m.g, m.b), HUD_MESSAGE_X,
                                HUD_MESSAGE_SECOND_Y, TEXT_CENTRED, m.second);
        return;
    }
}
