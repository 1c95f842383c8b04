// Fish and lives, each with the text the HUD shows.
#include "santa/Santa.h"

#include <cstdio>

namespace {

// The counter texts hold 8 characters: a value too long for them is cut short rather than
// written past them.
void formatCounter(char (&text)[8], int value)
{
    char full[16];  // "x" and any int
    std::snprintf(full, sizeof full, "x%i", value);
    std::snprintf(text, sizeof text, "%.7s", full);
}

}  // namespace

void _Santa::addFish() { setFish(fish + 1); }
void _Santa::loseFish() { setFish(fish - 1); }
void _Santa::loseLife() { setLives(lives - 1); }

void _Santa::setLives(int n)
{
    lives = n;
    formatCounter(livesText, lives);
}

void _Santa::setFish(int n)
{
    fish = n;
    formatCounter(fishText, fish);
}
