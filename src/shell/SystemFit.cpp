#include "shell/System.h"

#include "core/Log.h"
#include "core/Window.h"
#include "platform/Present.h"

// The 1280 x 720 picture fitted into a window of any size: the transform into the window, and
// the picture drawn whole first when it is shown scaled.

namespace {
// A picture shown at a whole scale samples the nearest pixel: every pixel a crisp square.
// Between whole scales nearest sampling makes some rows and columns of pixels wider than
// others (at 1366 x 768 every fifteenth, which crawls as the camera scrolls) and plain smooth
// sampling blurs the pixel art; there the picture is sampled smoothly and the scaling program
// (SystemScaleShader.cpp) keeps it sharp.
bool smoothAt(const PictureFit& fit)
{
    return !fit.wholeScale();
}

const ALLEGRO_COLOR BAR_COLOR = {0, 0, 0, 1};
}  // namespace

void _System::fitToWindow()
{
    fit = fitPicture(al_get_display_width(display), al_get_display_height(display));

    // The window's back buffer keeps this transform: everything drawn into the window goes
    // through it, and the picture's own coordinates stay 1280 x 720.
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    al_set_target_bitmap(al_get_backbuffer(display));
    ALLEGRO_TRANSFORM transform;
    al_identity_transform(&transform);
    al_scale_transform(&transform, static_cast<float>(fit.width) / WINDOW_WIDTH,
                       static_cast<float>(fit.height) / WINDOW_HEIGHT);
    al_translate_transform(&transform, static_cast<float>(fit.x), static_cast<float>(fit.y));
    al_use_transform(&transform);
    if (target) al_set_target_bitmap(target);

    const bool smooth = smoothAt(fit);
    if (windowPicture && (fit.unscaled() || smooth != windowPictureSmooth)) {
        al_destroy_bitmap(windowPicture);
        windowPicture = nullptr;
    }
    if (!fit.unscaled() && !windowPicture) {
        const int flags = al_get_new_bitmap_flags();
        al_set_new_bitmap_flags(flags | (smooth ? ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR : 0));
        windowPicture = al_create_bitmap(WINDOW_WIDTH, WINDOW_HEIGHT);
        al_set_new_bitmap_flags(flags);
        windowPictureSmooth = smooth;
        // Without it the picture goes to the window unscaled, in its top-left corner.
        if (!windowPicture) writeLog("Could not create the picture for a scaled window", 0);
    }
    if (smooth && !scaleShaderTried) buildScaleShader();
}

void _System::targetWindowPicture()
{
    if (windowPicture) {
        al_set_target_bitmap(windowPicture);
        return;
    }
    targetBackbuffer();
    presentDrawToWindow();
    if (fit.hasBars(al_get_display_width(display), al_get_display_height(display))) {
        // The bars black, and nothing of the picture (a flake half over its edge) on them.
        al_reset_clipping_rectangle();
        al_clear_to_color(BAR_COLOR);
        al_set_clipping_rectangle(fit.x, fit.y, fit.width, fit.height);
    }
}

void _System::showWindowPicture()
{
    if (!windowPicture) return;
    targetBackbuffer();
    presentDrawToWindow();
    al_reset_clipping_rectangle();
    if (fit.hasBars(al_get_display_width(display), al_get_display_height(display)))
        al_clear_to_color(BAR_COLOR);
    // Copied whole: the picture replaces what the window held.
    int op, source, dest;
    al_get_blender(&op, &source, &dest);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    const bool shaded = useScaleShader();
    al_draw_bitmap(windowPicture, 0, 0, 0);
    // Only this copy is drawn into the window itself while the picture is scaled.
    if (shaded) al_use_shader(nullptr);
    al_set_blender(op, source, dest);
}
