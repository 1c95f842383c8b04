#pragma once

// Lives, fish and the radar; drawn under the fade overlay.
void drawHud();
// The status message of the current state; drawn over the fade overlay.
void drawMessages();
// The mark over the penguin that raised the alarm, from the pan to the end of its message;
// drawn over the fade overlay, so it stays seen while the world goes dark.
void drawAlarmMark();
// The paused game: the frame dimmed, "Paused" and the keys. Drawn last.
void drawPaused();
