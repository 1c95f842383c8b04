#pragma once

#include <allegro5/allegro.h>

// Exact comparison of red, green and blue; alpha is ignored. The level's pixel pictures hold
// colours that came from 8-bit data, so exact float equality is what the rules mean.
inline bool sameColor(ALLEGRO_COLOR a, ALLEGRO_COLOR b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Bit n of word, counted from 1 for the lowest bit.
inline bool testBit(int word, int n)
{
    return ((word >> (n - 1)) & 1) != 0;
}
