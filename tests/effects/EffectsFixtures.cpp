/*
 * Implements the helpers shared by the effect tests: starting Allegro once, opening the game's
 * display on the render path chosen for this machine, making one-colour bitmaps and PNGs, and
 * running named bodies in a fresh copy of the test program. Bodies are stored by name in a
 * function-local map that is filled during static initialisation. Before any test runs, a global
 * gtest environment reads SANTA_EFFECTS_CHILD_BODY; in a child it runs the named body and exits.
 * runChildBody starts /proc/self/exe with that variable set, waits for it, and then reads the last
 * line of the child's GameLog.txt.
 */
#include "EffectsFixtures.h"

#include <allegro5/allegro_image.h>

#include "shell/System.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace effects_test {

void startAllegro()
{
    if (al_is_system_installed()) return;
    al_init();
    al_init_image_addon();
}

ALLEGRO_DISPLAY* createGameDisplay()
{
    startAllegro();
    setGameDisplayOptions(chooseRenderPathForThisMachine().path);
    ALLEGRO_DISPLAY* display = al_create_display(1280, 720);
    rendererQueryDone();
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_CONVERT_BITMAP | ALLEGRO_NO_PRESERVE_TEXTURE);
    return display;
}

ALLEGRO_BITMAP* makeFilledBitmap(int w, int h, ALLEGRO_COLOR color)
{
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(w, h);
    if (!bitmap) return nullptr;
    // The previous target is restored so that a caller drawing to the back buffer still draws
    // there afterwards.
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    al_set_target_bitmap(bitmap);
    al_clear_to_color(color);
    al_set_target_bitmap(previous);
    return bitmap;
}

bool savePng(const std::string& path, int w, int h, ALLEGRO_COLOR color)
{
    const int flags = al_get_new_bitmap_flags();
    // A memory bitmap can be saved without a display. The caller's flags are put back before the
    // null check, so a failed creation leaves them unchanged too.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = makeFilledBitmap(w, h, color);
    al_set_new_bitmap_flags(flags);
    if (!bitmap) return false;
    fs::create_directories(fs::path(path).parent_path());
    const bool saved = al_save_bitmap(path.c_str(), bitmap);
    al_destroy_bitmap(bitmap);
    return saved;
}

namespace {

const char* const CHILD_VARIABLE = "SANTA_EFFECTS_CHILD_BODY";

std::map<std::string, std::function<void()>>& childBodies()
{
    // A function-local static is constructed on first use, so registrations made from other files'
    // static initialisers always find the map ready, whatever order those initialisers run in.
    static std::map<std::string, std::function<void()>> bodies;
    return bodies;
}

// Runs before any test, after every body has been registered: in a child started by
// runInChild it runs the chosen body and ends the process.
class ChildDispatch : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* name = std::getenv(CHILD_VARIABLE);
        if (!name) return;
        auto found = childBodies().find(name);
        // Exit status 125 marks a child started with a body name that was never registered.
        if (found == childBodies().end()) _exit(125);
        found->second();
        _exit(0);
    }
};

// The environment is registered during static initialisation, so its SetUp runs in the child
// before any test does.
const bool dispatchAdded = (::testing::AddGlobalTestEnvironment(new ChildDispatch), true);

}  // namespace

bool registerChildBody(const std::string& name, std::function<void()> body)
{
    childBodies()[name] = std::move(body);
    return true;
}

ChildEnd runChildBody(const std::string& folder, const std::string& bodyName)
{
    // A fresh program image: no library state or threads carried over from this one.
    ChildOptions options;
    options.folder = folder;
    options.env.push_back(std::string(CHILD_VARIABLE) + "=" + bodyName);
    options.hideStdout = true;
    ChildEnd end;
    static_cast<ChildResult&>(end) =
        ChildProcess("/proc/self/exe", {"effects-child"}, options).wait();
    end.lastLogLine = lastLine(folder + "/GameLog.txt");
    return end;
}

}  // namespace effects_test
