#pragma once

#include "core/Window.h"

// Where the HUD's pieces stand in the window, each at its top-left corner (the counters' text
// starts there).
constexpr int HUD_SANTA_ICON_X = 1060, HUD_SANTA_ICON_Y = 11;
constexpr int HUD_FISH_ICON_X = 1166, HUD_FISH_ICON_Y = 18;
constexpr int HUD_COUNTER_Y = 30;
constexpr int HUD_LIVES_X = 1116;
constexpr int HUD_FISH_X = 1234;
constexpr int HUD_RADAR_LABEL_X = 30, HUD_RADAR_LABEL_Y = 30;
constexpr int HUD_RADAR_X = 125, HUD_RADAR_Y = 28;
// The bar lies in the radar's slot; a full radar shows all of it.
constexpr int HUD_RADAR_BAR_X = 127, HUD_RADAR_BAR_Y = 30;
constexpr int HUD_RADAR_BAR_WIDTH = 118, HUD_RADAR_BAR_HEIGHT = 20;

// The two lines of a message, centred a little left of the window's middle.
constexpr int HUD_MESSAGE_X = WINDOW_CENTRE_X - 20;
constexpr int HUD_MESSAGE_FIRST_Y = 320;
constexpr int HUD_MESSAGE_SECOND_Y = 370;

// Lives, fish and the radar; drawn under the fade overlay.
void drawHud();
// The status message of the current state; drawn over the fade overlay.
void drawMessages();
// The mark over the penguin that raised the alarm, from the pan to the end of its message;
// drawn over the fade overlay, so it stays seen while the world goes dark.
void drawAlarmMark();
// The paused game: the frame dimmed, "Paused" and the keys. Drawn last.
void drawPaused();
