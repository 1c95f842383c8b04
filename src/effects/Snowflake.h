#pragma once

enum DriftDir { DRIFT_RIGHT = 1, DRIFT_LEFT = 2 };

// A flake falls 2 px a tick and more, in steps of 0.2 px.
constexpr float MIN_FALL_SPEED = 2;
constexpr float FALL_SPEED_STEP = 0.2f;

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
