// What the game relies on in the committed sprites, HUD pictures, snowflake and title: sizes,
// where the feet stand, transparency, outlines and frames that really differ.
#include <gtest/gtest.h>

#include "support/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace sprite_contracts {

using namespace testsupport;

namespace {

PictureFile load(const std::string& name)
{
    PictureFile pic = loadPictureFile(std::string(SANTA_SOURCE_DIR) + "/assets/gfx/" + name);
    EXPECT_TRUE(pic.loaded()) << name;
    return pic;
}

std::string numbered(const std::string& stem, int i)
{
    return stem + "_0" + std::to_string(i) + ".png";
}

std::vector<std::string> santaFrames(const char* kind, int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(numbered(std::string("santa/santa_") + kind, i));
    return names;
}

std::vector<std::string> penguinFrames(const char* kind, int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(numbered(std::string("penguin/penguin_") + kind, i));
    return names;
}

int differingPixels(const PictureFile& a, const PictureFile& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!std::equal(a.at(x, y), a.at(x, y) + 4, b.at(x, y))) ++n;
    return n;
}

int opaqueIn(const PictureFile& p, int x0, int x1, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.opaque(x, y)) ++n;
    return n;
}

int lowestOpaqueRow(const PictureFile& p)
{
    for (int y = p.height - 1; y >= 0; --y)
        if (opaqueIn(p, 0, p.width - 1, y, y)) return y;
    return -1;
}

} // namespace

// ----------------------------------------------------------------------------- sizes

struct Size {
    const char* name;
    int width, height;   // exact, or the largest allowed when atMost
    bool atMost;
};

std::ostream& operator<<(std::ostream& os, const Size& s)
{
    return os << s.name << (s.atMost ? " at most " : " ") << s.width << "x" << s.height;
}

class PictureSize : public ::testing::TestWithParam<Size> {};

TEST_P(PictureSize, FitsWhatTheGameDrawsItInto)
{
    const Size& s = GetParam();
    const PictureFile p = load(s.name);
    ASSERT_TRUE(p.loaded());
    if (s.atMost) {
        EXPECT_LE(p.width, s.width) << s.name;
        EXPECT_LE(p.height, s.height) << s.name;
        EXPECT_GE(p.width, s.width / 2) << s.name << " is too small to read";
        EXPECT_GE(p.height, s.height / 2) << s.name << " is too small to read";
    } else {
        EXPECT_EQ(p.width, s.width) << s.name;
        EXPECT_EQ(p.height, s.height) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gfx, PictureSize,
    ::testing::Values(
        Size{"santa/santa_idle_01.png", 66, 58, false}, Size{"santa/santa_idle_02.png", 66, 58, false},
        Size{"santa/santa_idle_03.png", 66, 58, false}, Size{"santa/santa_idle_04.png", 66, 58, false},
        Size{"santa/santa_idle_05.png", 66, 58, false}, Size{"santa/santa_run_01.png", 66, 58, false},
        Size{"santa/santa_run_02.png", 66, 58, false}, Size{"santa/santa_run_03.png", 66, 58, false},
        Size{"santa/santa_run_04.png", 66, 58, false}, Size{"santa/santa_frozen.png", 66, 58, false},
        Size{"santa/santa_fish.png", 66, 58, false},
        Size{"santa/footstep_snow_01.png", 12, 8, true},
        // Icons stand left of their 30 px counters at (1116, 30) and (1234, 30).
        Size{"icon_santa.png", 48, 48, true}, Size{"icon_fish.png", 60, 40, true},
        Size{"radar_bg.png", 122, 24, false}, Size{"radar_bar.png", 118, 20, false},
        Size{"dolphin_main.png", 59, 28, false}, Size{"dolphin_reflect.png", 59, 28, false},
        Size{"penguin/penguin_idle_01.png", 40, 48, false}, Size{"penguin/penguin_idle_02.png", 40, 48, false},
        Size{"penguin/penguin_idle_03.png", 40, 48, false},
        Size{"penguin/penguin_running_01.png", 40, 48, false},
        Size{"penguin/penguin_running_02.png", 40, 48, false},
        Size{"penguin/penguin_running_03.png", 40, 48, false},
        Size{"penguin/penguin_running_04.png", 40, 48, false},
        // Centred above a penguin's head, narrower than the penguin.
        Size{"penguin/alarm_mark.png", 14, 21, false},
        // Drawn at (133, 175) above the menu at y 380.
        Size{"title.png", 1014, 190, true}),
    [](const ::testing::TestParamInfo<Size>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(PictureSize, SnowflakeHoldsTheRegionTheSnowfallScales)
{
    const PictureFile p = load("snowflake.png");
    ASSERT_TRUE(p.loaded());
    EXPECT_GE(p.width, 16);
    EXPECT_GE(p.height, 15);
}

// --------------------------------------------------------------------- outlines

// Characters and icons are read at 1x over snow and in the dark: every pixel on the edge of
// the silhouette must be a dark outline colour, or the figure melts into the snow.
TEST(SpriteOutline, EverySilhouetteEdgeIsDark)
{
    std::vector<std::string> names = santaFrames("idle", 5);
    for (const std::string& n : santaFrames("run", 4)) names.push_back(n);
    for (const std::string& n : penguinFrames("idle", 3)) names.push_back(n);
    for (const std::string& n : penguinFrames("running", 4)) names.push_back(n);
    for (const char* n : {"santa/santa_fish.png", "santa/santa_frozen.png", "icon_santa.png",
                          "icon_fish.png", "dolphin_main.png", "penguin/alarm_mark.png"})
        names.push_back(n);
    for (const std::string& name : names) {
        const PictureFile p = load(name);
        ASSERT_TRUE(p.loaded());
        int light = 0, edge = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                if (!p.opaque(x, y)) continue;
                const bool onEdge = !p.opaque(x - 1, y) || !p.opaque(x + 1, y) ||
                                    !p.opaque(x, y - 1) || !p.opaque(x, y + 1);
                if (!onEdge) continue;
                ++edge;
                if (p.luminance(x, y) >= 60) ++light;
            }
        EXPECT_GT(edge, 0) << name << " has no silhouette";
        EXPECT_EQ(light, 0) << name << ": " << light << " of " << edge << " edge pixels are not outline";
    }
}

TEST(SpriteOutline, CharactersStandOnRealTransparency)
{
    for (const char* name : {"santa/santa_idle_01.png", "santa/santa_fish.png", "penguin/penguin_idle_01.png",
                             "dolphin_main.png", "dolphin_reflect.png", "icon_santa.png", "title.png"}) {
        const PictureFile p = load(name);
        ASSERT_TRUE(p.loaded());
        for (auto [x, y] : {std::pair{0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}})
            EXPECT_EQ(p.alpha(x, y), 0) << name << " corner " << x << "," << y;
        const int opaque = opaqueIn(p, 0, p.width - 1, 0, p.height - 1);
        EXPECT_GT(opaque, p.width * p.height / 10) << name;
        EXPECT_LT(opaque, p.width * p.height) << name;
    }
}

// ------------------------------------------------------------------------- Santa

// The game takes his feet as the 29 pixels x 18..46 of rows 53..57 (collisions, footprints at
// x 18 and 36 on row 56): each frame must stand there.
TEST(SantaSprite, EveryFrameStandsOnTheBottomRows)
{
    std::vector<std::string> names = santaFrames("idle", 5);
    for (const std::string& n : santaFrames("run", 4)) names.push_back(n);
    for (const std::string& name : names) {
        const PictureFile p = load(name);
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(lowestOpaqueRow(p), 57) << name;
        EXPECT_GT(opaqueIn(p, 18, 46, 57, 57), 4) << name << " has no boot on the ground under his feet";
        EXPECT_EQ(opaqueIn(p, 0, p.width - 1, 0, 0), 0) << name << " touches the top edge";
    }
    for (const std::string& name : santaFrames("idle", 5)) {
        const PictureFile p = load(name);
        EXPECT_GT(opaqueIn(p, 18, 28, 52, 57), 20) << name << ": no boot over the left footprint";
        EXPECT_GT(opaqueIn(p, 36, 46, 52, 57), 20) << name << ": no boot over the right footprint";
    }
}

struct Cycle {
    const char* kind;
    int count;
    int minDifference;   // pixels that must change from one frame to the next
};

std::ostream& operator<<(std::ostream& os, const Cycle& c)
{
    return os << c.kind << " x" << c.count;
}

class SantaCycle : public ::testing::TestWithParam<Cycle> {};

TEST_P(SantaCycle, NeighbouringFramesVisiblyDiffer)
{
    const Cycle& c = GetParam();
    const std::vector<std::string> names = std::string(c.kind).rfind("penguin", 0) == 0
        ? penguinFrames(c.kind + 8, c.count) : santaFrames(c.kind, c.count);
    std::vector<PictureFile> frames;
    for (const std::string& n : names) frames.push_back(load(n));
    for (int i = 0; i < c.count; ++i) {
        const int j = (i + 1) % c.count;   // the cycle wraps to its first frame
        EXPECT_GE(differingPixels(frames[i], frames[j]), c.minDifference) << names[i] << " -> " << names[j];
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, SantaCycle,
                         ::testing::Values(Cycle{"idle", 5, 12}, Cycle{"run", 4, 60},
                                           Cycle{"penguin_idle", 3, 8}, Cycle{"penguin_running", 4, 40}),
                         [](const ::testing::TestParamInfo<Cycle>& info) { return std::string(info.param.kind); });

TEST(SantaSprite, IdleFramesAllDifferFromEachOther)
{
    const std::vector<std::string> names = santaFrames("idle", 5);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_GT(differingPixels(load(names[i]), load(names[j])), 0) << names[i] << " = " << names[j];
}

// The game draws the fish frame 11 px right of the others when he faces right: his boots must
// land where the idle frame puts them, and the fish must reach out beyond his body.
TEST(SantaSprite, FishFrameKeepsHisFeetAndHoldsTheFishOut)
{
    const PictureFile idle = load("santa/santa_idle_01.png");
    const PictureFile fish = load("santa/santa_fish.png");
    ASSERT_TRUE(idle.loaded() && fish.loaded());
    int mismatched = 0;
    for (int y = 50; y < 58; ++y)
        for (int x = 11; x < idle.width; ++x)
            if (idle.opaque(x, y) != fish.opaque(x - 11, y)) ++mismatched;
    EXPECT_EQ(mismatched, 0) << "boots move when Santa holds out the fish";

    int idleRight = 0, fishRight = 0;
    for (int x = 0; x < idle.width; ++x) {
        if (opaqueIn(idle, x, x, 0, 57)) idleRight = x;
        if (opaqueIn(fish, x, x, 0, 57)) fishRight = x;
    }
    EXPECT_GT(fishRight + 11, idleRight + 10) << "the fish must reach beyond his body";
}

// Drawn over the sinking idle frame with an opacity that reaches 1: it must hide all of him and
// look like ice.
TEST(SantaSprite, FrozenBlockCoversHisWholeShapeInIceColours)
{
    const PictureFile idle = load("santa/santa_idle_01.png");
    const PictureFile ice = load("santa/santa_frozen.png");
    ASSERT_TRUE(idle.loaded() && ice.loaded());
    int uncovered = 0, count = 0;
    double red = 0, blue = 0;
    for (int y = 0; y < idle.height; ++y)
        for (int x = 0; x < idle.width; ++x) {
            if (!idle.opaque(x, y)) continue;
            if (ice.alpha(x, y) < 200) ++uncovered;
            red += ice.at(x, y)[0];
            blue += ice.at(x, y)[2];
            ++count;
        }
    EXPECT_EQ(uncovered, 0);
    EXPECT_GT(blue / count, red / count + 20) << "the frozen Santa should be icy blue";
}

// Pressed snow: darker than the snow it is drawn on, and soft at its edge.
TEST(SantaSprite, FootprintReadsAsPressedSnow)
{
    const PictureFile p = load("santa/footstep_snow_01.png");
    ASSERT_TRUE(p.loaded());
    const double snow = 0.299 * 167 + 0.587 * 185 + 0.114 * 194;
    double sum = 0, weight = 0;
    bool soft = false, solid = false;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int a = p.alpha(x, y);
            sum += p.luminance(x, y) * a;
            weight += a;
            soft |= a > 0 && a < 255;
            solid |= a == 255;
        }
    ASSERT_GT(weight, 0);
    EXPECT_LT(sum / weight, snow - 10);
    EXPECT_TRUE(soft);
    EXPECT_TRUE(solid);
}

// ---------------------------------------------------------------------- penguins

// The game takes a penguin's feet at (20, 42) of its picture.
TEST(PenguinSprite, FeetNearTheFeetPointInEveryFrame)
{
    std::vector<std::string> names = penguinFrames("idle", 3);
    for (const std::string& n : penguinFrames("running", 4)) names.push_back(n);
    for (const std::string& name : names) {
        const PictureFile p = load(name);
        ASSERT_TRUE(p.loaded());
        const int low = lowestOpaqueRow(p);
        EXPECT_GE(low, 41) << name;
        EXPECT_LE(low, 45) << name;
        // The body's middle: the mean column of the opaque pixels between the head and the feet.
        double sum = 0;
        int n = 0;
        for (int y = 8; y < 40; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.opaque(x, y)) { sum += x; ++n; }
        ASSERT_GT(n, 0);
        EXPECT_NEAR(sum / n, 20.0, 3.0) << name;
    }
}

// ---------------------------------------------------------------------- dolphin

// The reflection is drawn below the water line from its bottom rows up: it must be the dolphin
// flipped top to bottom, dimmer and bluer, and see-through.
TEST(DolphinSprite, ReflectionIsTheDolphinFlippedDimmerAndBluer)
{
    const PictureFile d = load("dolphin_main.png");
    const PictureFile r = load("dolphin_reflect.png");
    ASSERT_TRUE(d.loaded() && r.loaded());
    int mismatched = 0, n = 0, seeThrough = 0;
    double lumD = 0, lumR = 0, blueMinusRed = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const int fy = d.height - 1 - y;
            if (d.opaque(x, y) != r.opaque(x, fy)) ++mismatched;
            if (!d.opaque(x, y) || !r.opaque(x, fy)) continue;
            ++n;
            lumD += d.luminance(x, y);
            lumR += r.luminance(x, fy);
            blueMinusRed += r.at(x, fy)[2] - r.at(x, fy)[0];
            if (r.alpha(x, fy) < 255) ++seeThrough;
        }
    EXPECT_EQ(mismatched, 0);
    ASSERT_GT(n, 0);
    EXPECT_LT(lumR / n, lumD / n * 0.85);
    EXPECT_GT(blueMinusRed / n, 40);
    EXPECT_EQ(seeThrough, n);
}

// ------------------------------------------------------------------------ radar

// The HUD shows the bar's left 35.4, 70.8 or 118 px: each step must read as warmer, 'nearer'.
TEST(RadarPictures, BarGrowsWarmerTowardsTheRight)
{
    const PictureFile bar = load("radar_bar.png");
    ASSERT_TRUE(bar.loaded());
    EXPECT_EQ(opaqueIn(bar, 0, bar.width - 1, 0, bar.height - 1), bar.width * bar.height)
        << "the bar is drawn over the dark slot and must cover it";
    auto warmth = [&](int x0, int x1) {
        double s = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < bar.height; ++y) s += bar.at(x, y)[0] - bar.at(x, y)[2];
        return s / ((x1 - x0) * bar.height);
    };
    const double near = warmth(71, 118), middle = warmth(35, 71), far = warmth(0, 35);
    EXPECT_LT(far, middle);
    EXPECT_LT(middle, near);
    EXPECT_GT(near - far, 100);
}

TEST(RadarPictures, FrameLeavesADarkSlotForTheBar)
{
    const PictureFile bg = load("radar_bg.png");
    ASSERT_TRUE(bg.loaded());
    // An empty radar must read as empty: the slot the bar covers at (2, 2) is dark...
    double slot = 0;
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 120; ++x) {
            ASSERT_EQ(bg.alpha(x, y), 255) << x << "," << y;
            slot += bg.luminance(x, y);
        }
    EXPECT_LT(slot / (118 * 20), 40);
    // ...and framed by a rim lighter than the slot on all four sides.
    for (auto [x, y] : {std::pair{1, 12}, {120, 12}, {60, 1}, {60, 22}})
        EXPECT_GT(bg.luminance(x, y), slot / (118 * 20) + 20) << x << "," << y;
}

// -------------------------------------------------------------------- snowflake

// Scaled to squares of 8 to 48 px: a soft, round flake centred in its 16 x 15 region.
TEST(SnowflakeSprite, SoftRoundFlakeInTheTopLeftRegion)
{
    const PictureFile p = load("snowflake.png");
    ASSERT_TRUE(p.loaded());
    double sx = 0, sy = 0, total = 0;
    std::vector<bool> levels(256, false);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
            const int a = p.alpha(x, y);
            sx += (x + 0.5) * a;
            sy += (y + 0.5) * a;
            total += a;
            levels[a] = true;
            EXPECT_GT(p.luminance(x, y) + (a == 0 ? 255 : 0), 200) << "flakes are white";
        }
    ASSERT_GT(total, 0);
    EXPECT_NEAR(sx / total, 8.0, 1.0);
    EXPECT_NEAR(sy / total, 7.5, 1.0);
    // The middle is the flake's most opaque part, yet lets the world through: in heavy snow
    // the flakes overlap, and what lies behind them must still show at night.
    int most = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) most = std::max<int>(most, p.alpha(x, y));
    EXPECT_EQ(p.alpha(8, 7), most);
    EXPECT_GE(most, 90);
    EXPECT_LE(most, 170);
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 14}, {15, 14}}) EXPECT_EQ(p.alpha(x, y), 0);
    EXPECT_GE(std::count(levels.begin() + 1, levels.end(), true), 5) << "a soft edge needs several opacities";
}

// ------------------------------------------------------------------------ title

TEST(TitlePicture, CentredOverTheMenuWithSnowOnTheLetters)
{
    const PictureFile t = load("title.png");
    ASSERT_TRUE(t.loaded());
    int left = t.width, right = -1, top = t.height, bottom = -1;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.opaque(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    // Drawn at x 133 in a 1280 px window, the letters centre on the menu's x 640.
    EXPECT_NEAR(133 + (left + right) / 2.0, 640, 8);
    EXPECT_GT(right - left, 600) << "large letters";
    EXPECT_LT(175 + bottom, 370) << "the title runs into the menu";
    // Snow: bright near-white pixels, most of them in the upper half of the letters.
    int upper = 0, lower = 0;
    const int middle = (top + bottom) / 2;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const uint8_t* c = t.at(x, y);
            if (c[3] == 255 && c[0] > 225 && c[1] > 225 && c[2] > 225) (y < middle ? upper : lower)++;
        }
    EXPECT_GT(upper, 2000);
    EXPECT_GT(upper, lower);
}

} // namespace sprite_contracts
