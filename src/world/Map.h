#pragma once

#include <cstdint>
#include <vector>

#include <allegro5/allegro.h>

#include "world/PixelPicture.h"

class _Santa;
class _Penguin;

// Wall flags: the low byte of an object cell.
enum WallFlag { WALL_TOP = 1, WALL_LEFT = 2, WALL_BOTTOM = 4, WALL_RIGHT = 8 };

constexpr int TILE_SIZE = 32;
constexpr int OVERLAY_COUNT = 11;

// The level: its two cell layers, the tile graphics, the camera, and the two per-pixel
// pictures that the movement rules read (ground tiles; ground with water and walls marked).
class _Map {
public:
    float scrollX = 0;
    float scrollY = 0;
    float scrollDeltaX = 0;
    float scrollDeltaY = 0;
    int maxScrollY = 0;
    int maxScrollX = 0;
    int* overlayIds = nullptr;
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<int16_t>> groundLayer;  // [row][column]
    std::vector<std::vector<int16_t>> objectLayer;  // [row][column]
    PixelPicture groundPixels;                      // [y][x] of the whole level
    PixelPicture collisionPixels;                   // [y][x] of the whole level
    ALLEGRO_BITMAP* levelBitmap = nullptr;
    ALLEGRO_BITMAP* tileSheet = nullptr;
    ALLEGRO_BITMAP* overlayImages[OVERLAY_COUNT] = {};

    _Map() = default;
    virtual ~_Map();

    int loadMap(int level);
    void drawGround();
    void drawOverlayAroundSanta(_Santa* santa);
    void drawOverlayAroundPenguin(_Penguin* penguin);

    // The signed high byte of an object cell; 0 for a cell outside the grid.
    int cellCode(int row, int column) const;
};
