#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/PictureFile.h"

// Helpers for tests that run the real game: a private copy of the run folder, the game
// started inside it, keys played at it, and its log and exit status read back.
namespace testsupport {

// A virtual X screen of the test's own (1280 x 720 unless asked), so that keys and screenshots
// reach the game and nothing else, even while other tests open windows of their own. With a
// window manager (openbox), windows get frames, a work area, fullscreen and resizing as on a
// desktop.
class PrivateDisplay {
public:
    explicit PrivateDisplay(int width = 1280, int height = 720, bool windowManager = false);
    ~PrivateDisplay();
    bool ready() const { return ready_; }
    // Why it is not ready, for a test's message.
    const std::string& why() const { return why_; }
    const std::string& name() const { return name_; }  // ":N"
    // Ends the X server under whatever runs on it, as a logout or a dropped remote session
    // would, and waits until it is gone.
    void end();

private:
    void start(int width, int height, bool windowManager);
    ChildProcess server_;
    ChildProcess manager_;
    std::string name_;
    bool ready_ = false;
    std::string why_;
};

// Where a window's inside lies on the screen, in pixels.
struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool found = false;
};

class GameProcess {
public:
    // Starts program (./silent-santa by default) in folder, on the display named (or
    // DISPLAY's when empty); its standard error goes to the file stderrPath when given.
    // Its settings are kept in folder/config (XDG_CONFIG_HOME), unless env says otherwise.
    explicit GameProcess(const std::string& folder, const std::vector<std::string>& env = {},
                         const std::string& display = "",
                         const std::string& program = "./silent-santa",
                         const std::string& stderrPath = "",
                         const std::vector<std::string>& args = {});
    ~GameProcess();

    bool running() { return process_.running(); }
    // Keys by their X names: Up Down Left Right space Escape.
    void key(const std::string& name);
    void keyDown(const std::string& name);
    void keyUp(const std::string& name);
    // Asks the window manager's way for the window to close (the close button).
    bool closeWindow();
    // Sends the game a signal, as Ctrl+C in its terminal (SIGINT) or a desktop logging out
    // (SIGTERM) would.
    void signal(int number);
    // Saves what the screen shows as a PNG; false if it could not.
    bool screenshot(const std::string& path);
    // The game's window: where its inside is on the screen, and its title.
    WindowBox window();
    std::string windowTitle();
    // Asks the window manager to make the window's inside width x height, as a player dragging
    // its corner would.
    bool resizeWindow(int width, int height);
    // Waits up to timeoutSeconds; kills the game if it is still running then (timedOut).
    ChildResult wait(double timeoutSeconds) { return process_.wait(timeoutSeconds); }

private:
    std::string display_;
    ChildProcess process_;
};

// Presses, holds or releases a key (verb: key, keydown, keyup) on the named X display, or on
// DISPLAY's when display is empty.
void xdotool(const std::string& display, const std::string& verb, const std::string& name);

// Waits until the log in folder has a line equal to text, or the timeout passes.
bool waitForLogLine(const std::string& folder, const std::string& text, double timeoutSeconds);

// The log's line once the game's main loop runs (its window up, the title fading in), and the
// loop's last line on a normal shut-down, as the game writes them (src/shell/Game.h).
// (Functions, not constants: a test's own tables of lines are built before any other file's
// constants may be.)
const std::string& gameLoopStarted();
const std::string& gameLoopFinished();
// How long a test gives the game to start its main loop.
constexpr double GAME_START_SECONDS = 20;

// Waits until the game playing in folder has started its main loop, or the timeout passes.
bool waitForGameLoop(const std::string& folder, double timeoutSeconds = GAME_START_SECONDS);

// What the screen shows, saved as build/shots/<name>.png to be looked at and read back; a
// picture with loaded() false when none could be taken.
PictureFile takeShot(GameProcess& game, const std::string& name);

// Where a test plays the real game: a run folder of its own (makeRunFolder(tag)) and a private
// screen (see PrivateDisplay). The test removes the folder when it passed; a failed one keeps it
// to be looked at.
class GameStage {
public:
    explicit GameStage(const std::string& tag, int width = 1280, int height = 720,
                       bool windowManager = false);
    // False when the folder or the screen could not be made.
    bool ready() const { return !folder_.empty() && screen_.ready(); }
    std::string why() const { return folder_.empty() ? "no run folder" : screen_.why(); }
    const std::string& folder() const { return folder_; }
    PrivateDisplay& screen() { return screen_; }
    // Starts the game in the folder on the screen (env, args and its standard error's file as
    // GameProcess takes them) and waits for its main loop; null, the game ended, when the loop
    // has not started within startSeconds.
    std::unique_ptr<GameProcess> start(const std::vector<std::string>& env = {},
                                       const std::vector<std::string>& args = {},
                                       const std::string& stderrPath = "",
                                       double startSeconds = GAME_START_SECONDS);

private:
    std::string folder_;
    PrivateDisplay screen_;
};

}  // namespace testsupport
