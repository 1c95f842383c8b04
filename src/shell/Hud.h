#pragma once

// Lives, fish and the radar; drawn under the fade overlay.
void drawHud();
// The status message of the current state; drawn over the fade overlay.
void drawMessages();
