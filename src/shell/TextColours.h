#pragma once

#include <allegro5/allegro.h>

// The text colours of the screens over the snow (the title, Options, the how-to-play card):
// plain white, the chosen line and the keys in yellow, the small print in blue-grey.
const ALLEGRO_COLOR TEXT_WHITE = {1, 1, 1, 1};
const ALLEGRO_COLOR TEXT_HIGHLIGHT = {255 / 255.0f, 250 / 255.0f, 100 / 255.0f, 1};
const ALLEGRO_COLOR TEXT_QUIET = {200 / 255.0f, 214 / 255.0f, 226 / 255.0f, 1};
