#pragma once

// The X server can end under the game: a logout, or a remote session that drops. Xlib's own
// handler then calls exit() from whichever thread noticed (most often the library's event
// thread), and the library's exit functions wait on a lock the game thread holds, or tear the
// display down under it: the game hung or crashed. From watchDisplayLoss on, the loss is
// reported in one FATAL line with FATAL_DISPLAY_LOST and the process ends at once.
void watchDisplayLoss();
