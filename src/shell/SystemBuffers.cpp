#include "shell/System.h"

// The two targets of a frame, the world picture imgBuffer and the window's back buffer, and the
// copy of one into the other.

void _System::targetImgBuffer()
{
    al_set_target_bitmap(imgBuffer);
}

void _System::targetBackbuffer()
{
    al_set_target_bitmap(al_get_backbuffer(display));
}

void _System::drawImgBuffer()
{
    // Every pixel of the window is written whole: the world picture keeps an alpha below 1
    // where prints were laid on the ground, and blending would let the last frame show there.
    ALLEGRO_STATE blending;
    al_store_state(&blending, ALLEGRO_STATE_BLENDER);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    al_draw_bitmap(imgBuffer, 0, 0, 0);
    al_restore_state(&blending);
}
