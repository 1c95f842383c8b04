// Penguins: spawning from the level, patrols, the footprint alarm, reset, drawing, sprites.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "support/WorldFixtures.h"
#include "world/Map.h"

using namespace testsupport;

namespace {

// Each test gets a fresh scratch folder holding the penguin sprites, a system built from them, and
// a 40 by 80 map whose object layer is all zero, so only the cells a test sets carry codes.
class PenguinTest : public ::testing::Test {
protected:
    PictureFolder folder;
    _Map map;
    std::unique_ptr<_PenguinSystem> system;

    // The sprites are written before the system is made, because constructing _PenguinSystem with
    // a sprite missing ends the process, as the last test shows.
    void SetUp() override
    {
        folder.writePenguinSprites();
        system = std::make_unique<_PenguinSystem>();
        map.rows = 40;
        map.columns = 80;
        map.objectLayer.assign(40, std::vector<int16_t>(80, 0));
    }
    void setCode(int row, int col, int code, int walls = 0)
    {
        // Packs a cell as the object layer holds it, with the code in the high byte and the wall
        // bits in the low byte: code 22 with walls 15 is 22 * 256 + 15 = 5647.
        map.objectLayer[row][col] = static_cast<int16_t>((code << 8) | walls);
    }
};

// Codes 20 to 25 are penguins, and each takes the patrol of its code. Its end is the spawn cell
// moved by that patrol's columns or rows, at 32 pixels to a cell. Code 22 at row 8, column 48
// moves 8 columns, giving end x 32 * 56 = 1792 and end y 32 * 8 = 256.
TEST_F(PenguinTest, SpawnsInRowMajorOrderWithThePatrolOfItsCode)
{
    struct Spawn {
        int code, row, col;
        float endX, endY;
        int waitTime;
    } spawns[] = {
        // Listed in row-major order of their cells; the codes are deliberately out of order.
        {22, 8, 48, 32 * 56, 32 * 8, 200},  {21, 17, 46, 32 * 60, 32 * 17, 100},
        {23, 17, 68, 32 * 78, 32 * 17, 50}, {20, 18, 22, 32 * 33, 32 * 18, 100},
        {25, 25, 27, 32 * 27, 32 * 32, 70}, {24, 28, 9, 32 * 9, 32 * 35, 120},
    };
    // Wall bits 15 in the low byte must not change which code is read.
    for (const Spawn& s : spawns) setCode(s.row, s.col, s.code, 15);
    // Neighbouring codes that are not penguins.
    setCode(0, 0, 19);
    setCode(0, 1, 26);
    setCode(39, 79, 10);
    setCode(5, 5, 105);
    setCode(6, 6, -20);

    system->createPenguins(&map);
    // Penguins come out in the order their cells are scanned, row by row, not sorted by code, so
    // spawns[i] matches penguins[i].
    ASSERT_EQ(system->penguins.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const Spawn& s = spawns[i];
        const _Penguin* p = system->penguins[i];
        SCOPED_TRACE(testing::Message() << "code " << s.code);
        EXPECT_EQ(p->x, 32.0f * s.col);
        EXPECT_EQ(p->y, 32.0f * s.row);
        EXPECT_EQ(p->startX, p->x);
        EXPECT_EQ(p->startY, p->y);
        EXPECT_EQ(p->endX, s.endX);
        EXPECT_EQ(p->endY, s.endY);
        EXPECT_EQ(p->waitTime, s.waitTime);
        EXPECT_EQ(p->patrolPhase, 0);
        EXPECT_EQ(p->animState, 1);
        // The light's names carry the spawn code, not the list position.
        const std::string n = std::to_string(s.code);
        EXPECT_STREQ(p->lightXName, ("lightX[" + n + "]").c_str());
        EXPECT_STREQ(p->lightYName, ("lightY[" + n + "]").c_str());
        EXPECT_STREQ(p->lightPowerName, ("lightPower[" + n + "]").c_str());
        EXPECT_STREQ(p->lightDiffuseName, ("lightDiffuse[" + n + "]").c_str());
        EXPECT_STREQ(p->lightAliveName, ("lightAlive[" + n + "]").c_str());
    }
}

// An empty list must get through update, reset and the footprint check. A _Santa needs its own
// images, which the fixture does not write.
TEST_F(PenguinTest, ALevelWithoutPenguinCodesHasNoPenguinsAndNothingHappens)
{
    system->createPenguins(&map);
    EXPECT_TRUE(system->penguins.empty());
    system->update();
    system->reset();
    folder.writeSantaImages();
    _Santa santa;
    santa.footsteps.push_back(new _Footstep(0, 0, 0.5f));
    EXPECT_FALSE(system->checkFootsteps(&santa));
}

// Each walking tick moves 2 pixels, so 320 pixels take 160 ticks, 51 to 210. Phase 0 stands at the
// start, 1 walks out, 2 stands at the end and 3 walks back. animState is 1 standing and 2 walking.
// The flip set on the way back is kept through the wait and cleared on the next walk out.
TEST(PenguinPatrol, CodeTwentyThreeStandsFiftyWalksOneHundredSixtyAndBack)
{
    // Spawned at (17, 68): start x 2176, end x 2496.
    _Penguin p(2176, 544, 2496, 544, 50, 3);
    struct Row {
        int tick;
        float x;
        int phase, animState, flip;
    } timeline[] = {
        {1, 2176, 0, 1, 0},    {50, 2176, 0, 1, 0},   // standing 50 ticks
        {51, 2178, 1, 2, 0},   {52, 2180, 1, 2, 0},   // the first walking tick already steps
        {209, 2494, 1, 2, 0},  {210, 2496, 2, 1, 0},  // 160 walking ticks, arrival included
        {260, 2496, 2, 1, 0},                         // standing 50 at the end
        {261, 2494, 3, 2, 1},  {420, 2176, 0, 1, 1},  // walking back flipped, arrives
        {470, 2176, 0, 1, 1},  {471, 2178, 1, 2, 0},  // and out again facing right
    };
    // t counts the updates made, and updates run up to each row's tick, so rows must be in rising
    // tick order.
    int t = 0;
    for (const Row& row : timeline) {
        while (t < row.tick) {
            p.update();
            ++t;
        }
        SCOPED_TRACE(testing::Message() << "tick " << row.tick);
        EXPECT_EQ(p.x, row.x);
        EXPECT_EQ(p.y, 544);
        EXPECT_EQ(p.patrolPhase, row.phase);
        EXPECT_EQ(p.animState, row.animState);
        EXPECT_EQ(p.flipFlags, row.flip);
    }
}

TEST(PenguinPatrol, VerticalPatrolsKeepTheirFacing)
{
    // Code 24: 7 cells down, 120 ticks at each end.
    _Penguin p(288, 896, 288, 1120, 120, 4);
    // 224 pixels at 2 a tick take 112 ticks, and one round is 120 + 112 + 120 + 112 = 464 ticks.
    // So 1000 ticks hold two full rounds and 72 ticks of a third wait.
    int walkingDown = 0, walkingUp = 0;
    for (int t = 0; t < 1000; ++t) {
        const float y = p.y;
        p.update();
        EXPECT_EQ(p.flipFlags, 0);
        EXPECT_EQ(p.x, 288);
        if (p.y > y) ++walkingDown;
        if (p.y < y) ++walkingUp;
    }
    // Two trips each way in 1000 ticks, 224 pixels at 2 a tick each.
    EXPECT_EQ(walkingDown, 2 * 112);
    EXPECT_EQ(walkingUp, 2 * 112);
}

TEST(PenguinPatrol, AnimationFramesRunWhateverThePenguinDoes)
{
    struct Case {
        int ticks, idleFrame, runFrame;
    } cases[] = {{4, 0, 0}, {5, 0, 1}, {32, 0, 2}, {33, 1, 2}, {66, 2, 1}, {99, 0, 3}, {100, 0, 0}};
    for (const Case& c : cases) {
        // A wait of 1000 keeps this penguin standing in every case, yet its run frame still turns.
        _Penguin p(0, 0, 0, 0, 1000, 0);
        for (int t = 0; t < c.ticks; ++t) p.update();
        EXPECT_EQ(p.idleFrame, c.idleFrame) << c.ticks;
        EXPECT_EQ(p.runFrame, c.runFrame) << c.ticks;
    }
}

TEST_F(PenguinTest, AnAlarmedPenguinStaysAndResetBringsEveryoneBack)
{
    setCode(10, 10, 23);
    setCode(12, 10, 20);
    system->createPenguins(&map);
    // Cell (10, 10) comes before (12, 10) in the scan, so the code 23 penguin is first.
    _Penguin* alarmed = system->penguins[0];
    _Penguin* other = system->penguins[1];
    // After 60 ticks, code 23 (which waits 50) is 10 ticks into its walk. Phase 10 with animState
    // 2 is the state the footprint alarm sets, and it must freeze the penguin where it stands.
    for (int t = 0; t < 60; ++t) system->update();
    alarmed->patrolPhase = 10;
    alarmed->animState = 2;
    const float stopX = alarmed->x;
    for (int t = 0; t < 100; ++t) system->update();
    EXPECT_EQ(alarmed->x, stopX);
    EXPECT_EQ(alarmed->patrolPhase, 10);
    EXPECT_EQ(alarmed->animState, 2);
    EXPECT_GT(other->x, other->startX);

    // By tick 440, code 20 has walked 11 cells in 176 ticks, waited 100 and is heading back, so
    // its flip is set before the reset.
    for (int t = 0; t < 280; ++t) system->update();  // the other walks back, flipped
    ASSERT_EQ(other->flipFlags, 1);
    const int idleFrame = other->idleFrame, runFrame = other->runFrame;
    // Reset restores position, phase, animState and wait count, but leaves the facing and the
    // animation frames as they were.
    system->reset();
    for (_Penguin* p : system->penguins) {
        EXPECT_EQ(p->x, p->startX);
        EXPECT_EQ(p->y, p->startY);
        EXPECT_EQ(p->patrolPhase, 0);
        EXPECT_EQ(p->animState, 1);
        EXPECT_EQ(p->waitTicks, 0);
    }
    EXPECT_EQ(other->flipFlags, 1);
    EXPECT_EQ(other->idleFrame, idleFrame);
    EXPECT_EQ(other->runFrame, runFrame);
}

class FootstepAlarmTest : public PenguinTest {
protected:
    std::unique_ptr<_Santa> santa;
    void SetUp() override
    {
        PenguinTest::SetUp();
        // Santa's images are written after the penguin sprites and before a _Santa is made.
        folder.writeSantaImages();
        santa = std::make_unique<_Santa>();
    }
};

TEST_F(FootstepAlarmTest, AFootprintIsNearWithinFiftyAfterAndSixtyBeforeThePenguin)
{
    // A footprint is near when dx and dy each lie strictly between -60 and 50: 49.9 and -59.9
    // count, 50 and -60 do not, and both axes must hold at once. The alarm mark goes at the
    // penguin plus (20, 24), so (820, 424) for a penguin at (800, 400).
    struct Case {
        float dx, dy;
        bool near;
    } cases[] = {
        {0, 0, true},     {49, 0, true},   {49.9f, 0, true}, {50, 0, false},  {-59, 0, true},
        {-59.9f, 0, true}, {-60, 0, false}, {0, 49, true},   {0, 50, false},  {0, -59, true},
        {0, -60, false},  {49, -59, true}, {50, -59, false}, {-60, 49, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "footprint at " << c.dx << "," << c.dy);
        // Each case starts with one fresh penguin, alarm fields reset and only its own footprint,
        // so an earlier near case cannot leave the alarm or the phase set.
        for (_Penguin* p : system->penguins) delete p;
        system->penguins.clear();
        system->penguins.push_back(new _Penguin(800, 400, 900, 400, 50, 0));
        system->alarmX = system->alarmY = -1;
        system->alarmKind = 0;
        santa->clearFootsteps();
        santa->footsteps.push_back(new _Footstep(800 + c.dx, 400 + c.dy, 0.5f));
        EXPECT_EQ(system->checkFootsteps(santa.get()), c.near);
        const _Penguin* p = system->penguins[0];
        if (c.near) {
            EXPECT_EQ(system->alarmX, 820);
            EXPECT_EQ(system->alarmY, 424);
            EXPECT_EQ(system->alarmKind, 2);
            EXPECT_EQ(p->patrolPhase, 10);
            EXPECT_EQ(p->animState, 2);
        } else {
            EXPECT_EQ(system->alarmX, -1);
            EXPECT_EQ(system->alarmKind, 0);
            EXPECT_EQ(p->patrolPhase, 0);
        }
    }
}

TEST_F(FootstepAlarmTest, TheFirstPenguinInTheListWithANearFootprintRaisesIt)
{
    // Penguins are checked in list order, with each one's footprints checked inside. The second
    // penguin raises the alarm even though the footprint near the third was laid first, and the
    // third is left alone.
    system->penguins.push_back(new _Penguin(100, 100, 100, 100, 50, 0));
    system->penguins.push_back(new _Penguin(800, 400, 800, 400, 50, 1));
    system->penguins.push_back(new _Penguin(1000, 400, 1000, 400, 50, 2));
    santa->footsteps.push_back(new _Footstep(1000, 400, 0.5f));  // near the third
    santa->footsteps.push_back(new _Footstep(810, 400, 0.5f));   // near the second
    EXPECT_TRUE(system->checkFootsteps(santa.get()));
    EXPECT_EQ(system->alarmX, 820);
    EXPECT_EQ(system->penguins[1]->patrolPhase, 10);
    EXPECT_EQ(system->penguins[2]->patrolPhase, 0);
    EXPECT_EQ(system->penguins[0]->patrolPhase, 0);
}

TEST_F(FootstepAlarmTest, NoFootprintsNoAlarm)
{
    system->penguins.push_back(new _Penguin(800, 400, 800, 400, 50, 0));
    EXPECT_FALSE(system->checkFootsteps(santa.get()));
    EXPECT_EQ(system->penguins[0]->patrolPhase, 0);
}

// Drawing: each penguin's sprite, then its overlay pass before the next penguin.
TEST_F(PenguinTest, DrawsTheSpriteOfItsStateThenItsOverlayBeforeTheNextPenguin)
{
    // The map's own images are loaded so the base piece in cell (5, 5) can be drawn over a penguin
    // whose feet stand in that cell.
    folder.writeMapImages();
    map.loadImages();
    std::vector<int16_t> ground(40 * 80, 3), objects(40 * 80, 0);
    objects[5 * 80 + 5] = static_cast<int16_t>(44 << 8);  // a base piece in cell (5, 5)
    map.loadLevel(ground.data(), objects.data(), 40, 80);
    map.scrollX = 100;
    map.scrollY = 50;

    // A: feet in cell (5, 5), so the piece is drawn over A. B: drawn after, over the piece.
    auto* a = new _Penguin(160 - 20 + 4, 160 - 42 + 4, 0, 0, 0, 0);
    auto* b = new _Penguin(176, 176, 0, 0, 0, 1);  // feet (196, 218): cell (6, 6), no piece
    auto* c = new _Penguin(400, 300, 0, 0, 0, 2);
    // A penguin's feet are its position plus (20, 42), which is how A at (144, 122) lands in cell
    // (5, 5).
    a->animState = 1;
    a->idleFrame = 2;
    b->animState = 2;
    b->runFrame = 3;
    c->animState = 3;  // no sprite in this state
    system->penguins = {a, b, c};

    ALLEGRO_BITMAP* target = solidBitmap(600, 400, al_map_rgb(7, 7, 7));
    al_set_target_bitmap(target);
    system->draw(&map);
    const Rgb piece = rgbOf(overlayColor(8));  // id 44 is tileOver_09
    // Screen = world - scroll. The piece covers screen 60..91 x 110..141.
    EXPECT_EQ(pixelAt(target, 60, 110), piece);                               // over A
    // A's sprite spans screen 44..83 by 72..119, so (60, 110) lies inside both A and the piece;
    // the piece's colour there shows it was drawn after A.
    EXPECT_EQ(pixelAt(target, 44 + 1, 72 + 1), rgbOf(penguinSpriteColor(2)));  // A's idle frame 2
    // Sprite colours are numbered with the idle frames first and then the running frames, so B's
    // running frame 3 is colour 6.
    EXPECT_EQ(pixelAt(target, 80, 130), rgbOf(penguinSpriteColor(6)));       // B over the piece
    // This is the last pixel of B's 40 by 48 sprite, so it checks the whole sprite is drawn.
    EXPECT_EQ(pixelAt(target, 76 + 39, 126 + 47), rgbOf(penguinSpriteColor(6)));
    EXPECT_EQ(pixelAt(target, 300 + 5, 250 + 5), (Rgb{7, 7, 7}));            // C: nothing
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
}

// A penguin walking left is its picture mirrored, standing or walking; walking right, or on a
// vertical patrol that began with no step sideways, it is not.
TEST_F(PenguinTest, APenguinFacingLeftIsItsPictureMirrored)
{
    // Idle frame 1 and running frame 2 become pictures whose every pixel encodes its own column
    // and row, so a mirrored draw shows screen column c holding source column 39 - c.
    al_destroy_bitmap(system->idleSprites[1]);
    system->idleSprites[1] = positionBitmap(40, 48);
    al_destroy_bitmap(system->runningSprites[2]);
    system->runningSprites[2] = positionBitmap(40, 48);
    struct Case {
        const char* what;
        float endX, endY;
        int steps;
        bool mirrored;
    } cases[] = {
        {"walking right", 300, 100, 1, false},
        {"walking left", 100, 100, 1, true},
        {"standing at the end after walking left", 180, 100, 10, true},
        {"walking down", 200, 200, 1, false},
    };
    ALLEGRO_BITMAP* target = solidBitmap(400, 300, al_map_rgb(7, 7, 7));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a wait of 0, the first update already steps. The case ending at 180 arrives after
        // 10 steps of 2 and stands with its flip kept.
        auto* penguin = new _Penguin(200, 100, c.endX, c.endY, 0, 0);
        for (int i = 0; i < c.steps; ++i) penguin->update();
        penguin->idleFrame = 1;
        penguin->runFrame = 2;
        system->penguins = {penguin};
        al_set_target_bitmap(target);
        al_clear_to_color(al_map_rgb(7, 7, 7));
        system->draw(&map);
        const int left = static_cast<int>(penguin->x), top = static_cast<int>(penguin->y);
        for (int row : {0, 47})
            for (int column : {0, 1, 20, 38, 39}) {
                const int source = c.mirrored ? 39 - column : column;
                EXPECT_EQ(pixelAt(target, left + column, top + row), positionColor(source, row))
                    << "screen column " << column << ", row " << row;
            }
        delete penguin;
        system->penguins.clear();
    }
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target);
}

TEST_F(PenguinTest, AMissingSpriteIsFatalWithCode977)
{
    const char* const files[] = {"penguin_idle_01.png", "penguin_idle_03.png",
                                 "penguin_running_01.png", "penguin_running_04.png"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // Each file is removed from a freshly written full set, so only that one sprite is
        // missing.
        folder.writePenguinSprites();
        folder.remove(std::string("gfx/penguin/") + file);
        // The exit status keeps only the low 8 bits, so code 977 shows as 977 & 0xFF = 209.
        EXPECT_EXIT(_PenguinSystem(), testing::ExitedWithCode(977 & 0xFF), "");
        // The message names the sprite without its folder.
        EXPECT_EQ(lastLogLine(), std::string("FATAL:  Unable to load gfx/") + file);
    }
    // The alarm mark is one of the penguin pictures; its message names its folder.
    folder.writePenguinSprites();
    folder.remove("gfx/penguin/alarm_mark.png");
    EXPECT_EXIT(_PenguinSystem(), testing::ExitedWithCode(977 & 0xFF), "");
    EXPECT_EQ(lastLogLine(), "FATAL:  Unable to load gfx/penguin/alarm_mark.png");
}

}  // namespace
