// The one transform from the game's 1280 x 720 picture into a window of any size, and the size
// a window starts at on a small desktop: pure arithmetic, no window.
#include <gtest/gtest.h>

#include "shell/PictureFit.h"

namespace {

struct FitCase {
    int windowWidth, windowHeight;
    int x, y, width, height;
    bool unscaled, whole;
};

TEST(PictureFit, LargestPictureOfTheGamesShapeCentredWithBars)
{
    const FitCase cases[] = {
        // the game's own window, and the screens players have
        {1280, 720, 0, 0, 1280, 720, true, true},
        {1920, 1080, 0, 0, 1920, 1080, false, false},
        {2560, 1440, 0, 0, 2560, 1440, false, true},
        {3840, 2160, 0, 0, 3840, 2160, false, true},
        {1366, 768, 0, 0, 1365, 768, false, false},  // 16:9 to the nearest pixel
        {1024, 600, 0, 12, 1024, 576, false, false},
        {1280, 800, 0, 40, 1280, 720, true, true},  // 16:10: bars above and below, 1:1
        {1920, 1200, 0, 60, 1920, 1080, false, false},
        {2560, 1080, 320, 0, 1920, 1080, false, false},  // ultra-wide: bars at the sides
        {2600, 1440, 20, 0, 2560, 1440, false, true},
        {800, 450, 0, 0, 800, 450, false, false},
        {801, 450, 0, 0, 800, 450, false, false},  // an odd pixel left over stays at the right
        {1281, 721, 0, 0, 1281, 721, false, false},
        {1300, 720, 10, 0, 1280, 720, true, true},
        {320, 1000, 0, 410, 320, 180, false, false},  // a tall narrow window
        {1, 1, 0, 0, 1, 1, false, false},              // never an empty picture
        {0, 0, 0, 0, 1, 1, false, false},
        {-5, 720, 0, 359, 1, 1, false, false},
    };
    for (const FitCase& c : cases) {
        const PictureFit fit = fitPicture(c.windowWidth, c.windowHeight);
        SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
        EXPECT_EQ(fit.x, c.x);
        EXPECT_EQ(fit.y, c.y);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
        EXPECT_EQ(fit.unscaled(), c.unscaled);
        EXPECT_EQ(fit.wholeScale(), c.whole);
        if (c.windowWidth > 0 && c.windowHeight > 0) {
            EXPECT_LE(fit.x + fit.width, c.windowWidth) << "the picture leaves the window";
            EXPECT_LE(fit.y + fit.height, c.windowHeight);
            const bool bars = c.x > 0 || c.y > 0 || c.width < c.windowWidth || c.height < c.windowHeight;
            EXPECT_EQ(fit.hasBars(c.windowWidth, c.windowHeight), bars);
        }
    }
}

TEST(PictureFit, KeepsTheShapeWithinAPixelAtEverySize)
{
    for (int w = 200; w <= 4000; w += 7) {
        for (int h = 150; h <= 2400; h += 11) {
            const PictureFit fit = fitPicture(w, h);
            ASSERT_TRUE(fit.width == w || fit.height == h) << w << " x " << h << ": not the largest";
            ASSERT_LE(std::abs(fit.width * 9 - fit.height * 16), 16) << w << " x " << h;
            ASSERT_LE(std::abs((w - fit.width) - 2 * fit.x), 1) << w << " x " << h << ": not centred";
            ASSERT_LE(std::abs((h - fit.height) - 2 * fit.y), 1) << w << " x " << h;
        }
    }
}

struct StartCase {
    WindowSize wanted, room, expected;
};

TEST(PictureFit, AWindowStartsAtASizeThatFitsTheDesktop)
{
    const StartCase cases[] = {
        {{1280, 720}, {1920 - 16, 1080 - 48}, {1280, 720}},
        {{1280, 720}, {1280, 720}, {1280, 720}},  // a bare screen: no frame to allow for
        {{1280, 720}, {0, 0}, {1280, 720}},       // nothing known
        {{1280, 720}, {1024 - 16, 600 - 48}, {981, 552}},
        {{1280, 720}, {1366 - 16, 768 - 48}, {1280, 720}},
        {{1280, 720}, {1366 - 16, 736 - 48}, {1223, 688}},  // a panel takes 32 px
        {{1600, 900}, {1280, 720}, {1280, 720}},
        {{1000, 1000}, {1920, 1032}, {1000, 1000}},  // a shape of the player's own that fits
        {{1000, 1000}, {900, 900}, {900, 506}},
        {{1280, 720}, {200, 100}, {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT}},
        {{100, 50}, {1920, 1080}, {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT}},
        {{99999, 99999}, {0, 0}, {MAX_WINDOW_WIDTH, MAX_WINDOW_HEIGHT}},
    };
    for (const StartCase& c : cases) {
        const WindowSize got = startWindowSize(c.wanted, c.room);
        EXPECT_EQ(got.width, c.expected.width)
            << c.wanted.width << " x " << c.wanted.height << " in " << c.room.width << " x " << c.room.height;
        EXPECT_EQ(got.height, c.expected.height)
            << c.wanted.width << " x " << c.wanted.height << " in " << c.room.width << " x " << c.room.height;
    }
}

}  // namespace
