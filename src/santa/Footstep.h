#pragma once

// One footprint in the snow: where it lies in the world and how visible it still is.
class _Footstep {
public:
    float x;
    float y;
    float alpha;

    _Footstep(float x, float y, float alpha) : x(x), y(y), alpha(alpha) {}
    virtual ~_Footstep() = default;
};
