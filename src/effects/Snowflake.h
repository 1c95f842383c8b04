#pragma once

enum DriftDir { DRIFT_RIGHT = 1, DRIFT_LEFT = 2 };

// One flake, in window coordinates.
class _Snowflake {
public:
    float x;
    float y;
    float fallSpeed;
    float drift;
    float size;
    int driftDir;

    _Snowflake(float x, float y, float size);
    virtual ~_Snowflake() = default;
};
