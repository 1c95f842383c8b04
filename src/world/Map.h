#pragma once

#include <cstdint>
#include <vector>

#include <allegro5/allegro.h>

#include "world/PixelPicture.h"
#include "world/TileTables.h"

class _Santa;
class _Penguin;

// Wall flags: the low byte of an object cell.
enum WallFlag { WALL_TOP = 1, WALL_LEFT = 2, WALL_BOTTOM = 4, WALL_RIGHT = 8 };

constexpr int TILE_SIZE = 32;
// Each wall flag is painted into the collision picture as a line this thick along its cell's
// edge. Santa's side probes (santa/Santa.h) must land inside such a line.
constexpr int WALL_STRIP = 4;
// A world pixel in cells: 1 / TILE_SIZE, exact in binary, so a product and a division agree.
constexpr double CELLS_PER_PIXEL = 0.03125;
static_assert(CELLS_PER_PIXEL * TILE_SIZE == 1.0, "CELLS_PER_PIXEL must be 1 / TILE_SIZE");

// The two drawing calls the map makes each frame. Tests record them instead of drawing.
struct MapDrawCalls {
    void (*bitmapRegion)(ALLEGRO_BITMAP*, float, float, float, float, float, float,
                         int) = al_draw_bitmap_region;
    void (*bitmap)(ALLEGRO_BITMAP*, float, float, int) = al_draw_bitmap;
};

// The sea parts of a ground tile: how many rectangles (0 to 2) went into rects.
int waterRects(int tile, WaterRect rects[2]);
// The rectangles of ground tile `tile` where an object stands, painted as wall (0 to 2).
int footprintRects(int tile, WaterRect rects[2]);

// The level: its two cell layers, the tile graphics, the camera, and the two per-pixel
// pictures that the movement rules read (snow on the ground tiles; the ground's ice with water
// and walls marked).
class _Map {
public:
    float scrollX = 0;
    float scrollY = 0;
    float scrollDeltaX = 0;
    float scrollDeltaY = 0;
    int maxScrollY = 0;
    int maxScrollX = 0;
    // The cell code each overlay image stands for, in image order; set once the images are
    // loaded, empty before.
    const int* overlayIds = nullptr;
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<int16_t>> groundLayer;  // [row][column]
    std::vector<std::vector<int16_t>> objectLayer;  // [row][column]
    PixelPicture groundPixels;     // [y][x] of the whole level: snow or not
    PixelPicture collisionPixels;  // [y][x] of the whole level: wall, sea, ice or none
    ALLEGRO_BITMAP* tileSheet = nullptr;
    bool tileSheetOpaque = false;  // every pixel of the sheet opaque (found by loadLevel)
    ALLEGRO_BITMAP* overlayImages[OVERLAY_COUNT] = {};
    MapDrawCalls drawCalls;

    _Map();
    virtual ~_Map();

    // Level 1 is the shipped level; any other is an empty map, nothing loaded.
    void loadMap(int level);
    // The tile sheet and the overlay images from gfx/; a missing one is fatal.
    void loadImages();
    // Copies a level of rows x columns cells (row-major tables) and renders its two pixel
    // pictures from the tile sheet already loaded.
    void loadLevel(const int16_t* ground, const int16_t* objects, int rows, int columns);
    void drawGround();
    void drawOverlayAroundSanta(_Santa* santa);
    void drawOverlayAroundPenguin(_Penguin* penguin);
    // The camera's last step forgotten (the snow drifts with it): for a tick in which it does
    // not move.
    void stopCamera();

    // The signed high byte of an object cell; 0 for a cell outside the grid.
    int cellCode(int row, int column) const;

private:
    void drawOverlayAround(float feetX, float feetY);
};
