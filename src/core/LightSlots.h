#pragma once

#include <cstddef>
#include <cstdio>

// The lighting program's light slots and whose each one is. The program's light arrays
// (shader_vertex.glsl) are LIGHT_COUNT long. Santa's light is slot 0; the level's light cells
// have the slots from FIRST_MAP_LIGHT up, in scan order, as many as fit below the penguins'
// (a level with more keeps the first ones and leaves the rest dark); penguin n, counted from
// the first penguin cell code, has PENGUIN_FIRST_LIGHT + n. The slots past the last penguin's
// stay dark.
constexpr int LIGHT_COUNT = 32;
constexpr int SANTA_LIGHT = 0;
constexpr int FIRST_MAP_LIGHT = 1;
constexpr int PENGUIN_FIRST_LIGHT = 20;
constexpr int LAST_MAP_LIGHT = PENGUIN_FIRST_LIGHT - 1;

constexpr int penguinLightSlot(int penguinIndex)
{
    return PENGUIN_FIRST_LIGHT + penguinIndex;
}

// A slot's uniforms in the lighting program, each an array indexed by slot.
enum class LightUniform { Alive, X, Y, Diffuse, Power };

// The uniform's name for one slot ("lightX[7]"), into a buffer of size chars.
inline void formatLightUniform(char* into, std::size_t size, LightUniform uniform, int slot)
{
    static const char* const ARRAYS[] = {"lightAlive", "lightX", "lightY", "lightDiffuse",
                                         "lightPower"};
    std::snprintf(into, size, "%s[%i]", ARRAYS[static_cast<int>(uniform)], slot);
}

template <std::size_t SIZE>
void formatLightUniform(char (&into)[SIZE], LightUniform uniform, int slot)
{
    formatLightUniform(into, SIZE, uniform, slot);
}

// The slot a name formatted above is for; -1 when it names no slot.
inline int lightSlotOf(const char* name)
{
    int slot = -1;
    if (std::sscanf(name, "%*[^[][%d]", &slot) != 1) return -1;
    return slot >= 0 && slot < LIGHT_COUNT ? slot : -1;
}
