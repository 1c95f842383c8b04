#include "world/Map.h"

#include "shell/Log.h"

_Map::~_Map()
{
    if (tileSheet) al_destroy_bitmap(tileSheet);
    for (ALLEGRO_BITMAP*& image : overlayImages) {
        if (image) al_destroy_bitmap(image);
        image = nullptr;
    }
    if (levelBitmap) al_destroy_bitmap(levelBitmap);
    delete[] overlayIds;
    writeLog("Map deleted successfully", 0);
}

int _Map::cellCode(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rows || column >= columns) return 0;
    return static_cast<int8_t>((objectLayer[row][column] >> 8) & 0xFF);
}
