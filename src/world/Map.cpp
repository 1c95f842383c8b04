#include "world/Map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Log.h"
#include "core/Window.h"
#include "penguins/Penguin.h"
#include "santa/Santa.h"
#include "world/LevelData.h"

namespace {

// The camera stops with the window 40 pixels above the level's bottom edge: those rows are
// never scrolled into view (520 for the shipped level, not 560).
constexpr int MAX_SCROLL_Y_MARGIN = WINDOW_HEIGHT + 40;  // 760

// The cells the window can show at once, a part-cell counted as a cell.
constexpr int VIEW_COLUMNS = (WINDOW_WIDTH + TILE_SIZE - 1) / TILE_SIZE;  // 40
constexpr int VIEW_ROWS = (WINDOW_HEIGHT + TILE_SIZE - 1) / TILE_SIZE;    // 23

// A piece hides a character whose feet stand in its row, or in one of the rows below it when
// it stands that high: the least overlay id of a piece that hides from 0, 1 and 2 rows up.
constexpr int OVERLAY_ROWS_UP = 3;
constexpr int OVERLAY_MIN_ID_ROWS_UP[OVERLAY_ROWS_UP] = {0, 70, 100};

const uint8_t SHEET_BACKGROUND[3] = {255, 0, 255};
const uint8_t* const SEA_MARKER = marker::SEA;
const uint8_t* const WALL_MARKER = marker::WALL;

PixelPicture::Rgb rgb(const uint8_t c[3]) { return {c[0], c[1], c[2]}; }

// The tile sheet's pixels as they land on the level: drawn unscaled over the background with
// the standard blending (premultiplied source over the destination), red, green, blue.
std::vector<uint8_t> sheetPixels(ALLEGRO_BITMAP* sheet, int width, int height, bool& opaque)
{
    opaque = true;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    auto over = [](uint8_t src, uint8_t alpha, uint8_t dst) {
        return static_cast<uint8_t>(std::lround(src + dst * (255 - alpha) / 255.0));
    };
    ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(sheet, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t p[4];
            if (region) {
                const uint8_t* src = static_cast<const uint8_t*>(region->data) +
                                     static_cast<ptrdiff_t>(y) * region->pitch + x * 4;
                std::copy(src, src + 4, p);
            } else {
                al_unmap_rgba(al_get_pixel(sheet, x, y), &p[0], &p[1], &p[2], &p[3]);
            }
            opaque = opaque && p[3] == 255;
            uint8_t* dst = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            for (int i = 0; i < 3; ++i)
                dst[i] = p[3] == 255 ? p[i] : over(p[i], p[3], SHEET_BACKGROUND[i]);
        }
    if (region) al_unlock_bitmap(sheet);
    return pixels;
}

// Source corner of tile t (counted from 1) in a sheet sheetWidth pixels wide.
void tileSource(int tile, int sheetWidth, int& sx, int& sy)
{
    const int k = (tile - 1) * TILE_SIZE;
    sx = k % sheetWidth;
    sy = (k / sheetWidth) * TILE_SIZE;
}

}  // namespace

int waterRects(int tile, WaterRect rects[2])
{
    for (const WaterRule& rule : WATER_RULES)
        if (rule.tile == tile) {
            for (int i = 0; i < rule.count; ++i) rects[i] = rule.rects[i];
            return rule.count;
        }
    return 0;
}

int footprintRects(int tile, WaterRect rects[2])
{
    for (const FootprintRule& rule : FOOTPRINT_RULES)
        if (rule.tile == tile) {
            for (int i = 0; i < rule.count; ++i) rects[i] = rule.rects[i];
            return rule.count;
        }
    return 0;
}

_Map::_Map()
    : groundPixels({rgb(marker::SNOW)}),
      collisionPixels({rgb(marker::WALL), rgb(marker::SEA), rgb(marker::ICE)})
{
}

_Map::~_Map()
{
    if (tileSheet) al_destroy_bitmap(tileSheet);
    for (ALLEGRO_BITMAP*& image : overlayImages) {
        if (image) al_destroy_bitmap(image);
        image = nullptr;
    }
    writeLog("Map deleted successfully", 0);
}

void _Map::loadMap(int level)
{
    if (level != 1) {
        loadLevel(nullptr, nullptr, 0, 0);
        return;
    }
    loadImages();
    loadLevel(levelGround, levelObjects, LEVEL_ROWS, LEVEL_COLUMNS);
}

// Allegro's BMP reader accepts a file cut short and leaves the missing rows blank; the tile
// sheet must be whole, so its length is checked against the one its header declares.
static bool bmpIsWhole(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char header[6] = {};
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    const unsigned long declared = header[2] | (header[3] << 8) | (header[4] << 16) |
                                   (static_cast<unsigned long>(header[5]) << 24);
    return read && header[0] == 'B' && header[1] == 'M' && length >= 0 &&
           declared <= static_cast<unsigned long>(length);
}

void _Map::loadImages()
{
    if (tileSheet) al_destroy_bitmap(tileSheet);
    tileSheet = bmpIsWhole("gfx/Tiles1.bmp") ? al_load_bitmap("gfx/Tiles1.bmp") : nullptr;
    if (!tileSheet) writeLog("Unable to load gfx/Tiles1.bmp", FATAL_MAP_PICTURES);
    for (int i = 0; i < OVERLAY_COUNT; ++i) {
        if (overlayImages[i]) al_destroy_bitmap(overlayImages[i]);
        overlayImages[i] = al_load_bitmap(OVERLAY_FILES[i]);
        if (!overlayImages[i]) {
            char message[64];
            std::snprintf(message, sizeof message, "Unable to load %s", OVERLAY_FILES[i]);
            writeLog(message, FATAL_MAP_PICTURES);
        }
    }
    overlayIds = OVERLAY_IDS;
}

void _Map::loadLevel(const int16_t* ground, const int16_t* objects, int levelRows,
                     int levelColumns)
{
    rows = levelRows;
    columns = levelColumns;
    tileSheetOpaque = false;
    groundLayer.assign(rows, std::vector<int16_t>(columns));
    objectLayer.assign(rows, std::vector<int16_t>(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            groundLayer[r][c] = ground[r * columns + c];
            objectLayer[r][c] = objects[r * columns + c];
        }
    maxScrollX = columns * TILE_SIZE - WINDOW_WIDTH;
    maxScrollY = rows * TILE_SIZE - MAX_SCROLL_Y_MARGIN;
    if (rows == 0 || columns == 0) {
        groundPixels.clear();
        collisionPixels.clear();
        return;
    }

    // The level is its tiles drawn unscaled side by side, so every world pixel is a pixel of
    // its cell's tile (or background): the sheet's pixels are sorted into classes once and
    // the pictures filled from them row by row, with no level-sized rendering or read-back.
    const int width = columns * TILE_SIZE;
    const int height = rows * TILE_SIZE;
    groundPixels.resize(width, height);
    collisionPixels.resize(width, height);
    // A new picture is all class 0, none of the markers, which is what the background is.
    for (PixelPicture* picture : {&groundPixels, &collisionPixels})
        if (picture->classOf(SHEET_BACKGROUND[0], SHEET_BACKGROUND[1], SHEET_BACKGROUND[2]) != 0)
            picture->fill(0, 0, width, height, SHEET_BACKGROUND[0], SHEET_BACKGROUND[1], SHEET_BACKGROUND[2]);
    if (tileSheet) {
        const int sheetWidth = al_get_bitmap_width(tileSheet);
        const int sheetHeight = al_get_bitmap_height(tileSheet);
        const std::vector<uint8_t> sheet =
            sheetPixels(tileSheet, sheetWidth, sheetHeight, tileSheetOpaque);
        PixelPicture groundSheet = groundPixels, collisionSheet = collisionPixels;
        groundSheet.resize(sheetWidth, sheetHeight);
        collisionSheet.resize(sheetWidth, sheetHeight);
        for (int y = 0; y < sheetHeight; ++y) {
            const uint8_t* row = &sheet[static_cast<size_t>(y) * sheetWidth * 3];
            groundSheet.setRow(0, y, row, sheetWidth, 3);
            collisionSheet.setRow(0, y, row, sheetWidth, 3);
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int tile = groundLayer[r][c];
                if (tile <= 0) continue;
                int sx, sy;
                tileSource(tile, sheetWidth, sx, sy);
                // Parts of a tile beyond the sheet draw nothing.
                const int w = std::min(TILE_SIZE, sheetWidth - sx);
                const int h = std::min(TILE_SIZE, sheetHeight - sy);
                for (int y = 0; y < h; ++y) {
                    groundPixels.copyRow(groundSheet, sx, sy + y, c * TILE_SIZE, r * TILE_SIZE + y, w);
                    collisionPixels.copyRow(collisionSheet, sx, sy + y, c * TILE_SIZE,
                                            r * TILE_SIZE + y, w);
                }
            }
    }

    // The movement markers: each rectangle covers the same pixels a filled rectangle from its
    // first corner to its second would.
    auto paint = [this](int x1, int y1, int x2, int y2, const uint8_t color[3]) {
        collisionPixels.fill(x1, y1, x2, y2, color[0], color[1], color[2]);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * TILE_SIZE;
            const int y0 = r * TILE_SIZE;
            WaterRect rects[2];
            const int count = waterRects(groundLayer[r][c], rects);
            for (int i = 0; i < count; ++i)
                paint(x0 + rects[i].x1, y0 + rects[i].y1, x0 + rects[i].x2, y0 + rects[i].y2,
                      SEA_MARKER);
            // An object blocks where its picture stands on the ground, not its whole cell.
            const int standing = footprintRects(groundLayer[r][c], rects);
            for (int i = 0; i < standing; ++i)
                paint(x0 + rects[i].x1, y0 + rects[i].y1, x0 + rects[i].x2, y0 + rects[i].y2,
                      WALL_MARKER);
            const int walls = objectLayer[r][c] & 0xFF;
            const int x1 = x0 + TILE_SIZE;
            const int y1 = y0 + TILE_SIZE;
            if (walls & WALL_TOP) paint(x0, y0, x1, y0 + WALL_STRIP, WALL_MARKER);
            if (walls & WALL_LEFT) paint(x0, y0, x0 + WALL_STRIP, y1, WALL_MARKER);
            if (walls & WALL_RIGHT) paint(x1 - WALL_STRIP, y0, x1, y1, WALL_MARKER);
            if (walls & WALL_BOTTOM) paint(x0, y1 - WALL_STRIP, x1, y1, WALL_MARKER);
        }
}

void _Map::drawGround()
{
    if (!tileSheet || rows == 0 || columns == 0) return;
    const int sheetWidth = al_get_bitmap_width(tileSheet);
    const float sx = scrollX / TILE_SIZE;
    const float sy = scrollY / TILE_SIZE;
    const int c0 = static_cast<int>(sx);
    const int r0 = static_cast<int>(sy);
    // Opaque tiles replace what is under them whatever the blending, so blending, which
    // reads every pixel of the buffer back, is switched off for them.
    ALLEGRO_STATE blending;
    if (tileSheetOpaque) {
        al_store_state(&blending, ALLEGRO_STATE_BLENDER);
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    }
    al_hold_bitmap_drawing(true);
    for (int r = r0; r < sy + VIEW_ROWS; ++r) {
        if (r < 0 || r >= rows) continue;  // only past the camera's limits
        for (int c = c0; c < sx + VIEW_COLUMNS; ++c) {
            if (c < 0 || c >= columns) continue;
            const int tile = groundLayer[r][c];
            if (tile <= 0) continue;
            int tx, ty;
            tileSource(tile, sheetWidth, tx, ty);
            const float screenX = std::round((c - c0) * TILE_SIZE - (sx - c0) * TILE_SIZE);
            const float screenY = std::round((r - r0) * TILE_SIZE - (sy - r0) * TILE_SIZE);
            drawCalls.bitmapRegion(tileSheet, tx, ty, TILE_SIZE, TILE_SIZE, screenX, screenY, 0);
        }
    }
    al_hold_bitmap_drawing(false);
    if (tileSheetOpaque) al_restore_state(&blending);
}

void _Map::drawOverlayAroundSanta(_Santa* santa)
{
    drawOverlayAround(scrollX + santa->x + SANTA_FEET_X, scrollY + santa->y + SANTA_FEET_Y);
}

void _Map::drawOverlayAroundPenguin(_Penguin* penguin)
{
    drawOverlayAround(penguin->x + PENGUIN_FEET_X, penguin->y + PENGUIN_FEET_Y);
}

void _Map::drawOverlayAround(float feetX, float feetY)
{
    if (!overlayIds) return;
    const int c = static_cast<int>(feetX / TILE_SIZE);
    const int r = static_cast<int>(feetY / TILE_SIZE);
    for (int i = 0; i < OVERLAY_COUNT; ++i) {
        const int id = overlayIds[i];
        for (int up = 0; up < OVERLAY_ROWS_UP; ++up) {
            if (id < OVERLAY_MIN_ID_ROWS_UP[up]) continue;
            const int row = r - up;
            const int cols[3] = {c, c - 1, c + 1};
            for (int col : cols) {
                if (cellCode(row, col) != id || !overlayImages[i]) continue;
                drawCalls.bitmap(overlayImages[i], TILE_SIZE * col - scrollX,
                                 TILE_SIZE * row - scrollY, 0);
            }
        }
    }
}

void _Map::stopCamera()
{
    scrollDeltaX = 0;
    scrollDeltaY = 0;
}

int _Map::cellCode(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rows || column >= columns) return 0;
    return static_cast<int8_t>((objectLayer[row][column] >> 8) & 0xFF);
}
