#pragma once

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

// Helpers for tests that run the real game: a private copy of the run folder, the game
// started inside it, keys played at it, and its log and exit status read back.
namespace testsupport {

// A virtual X screen of the test's own (1280 x 720), so that keys and screenshots reach the
// game and nothing else, even while other tests open windows of their own.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }  // ":N"
    // Ends the X server under whatever runs on it, as a logout or a dropped remote session
    // would, and waits until it is gone.
    void end();

private:
    ChildProcess server_;
    std::string name_;
    bool ready_ = false;
};

class GameProcess {
public:
    // Starts program (./silent-santa by default) in folder, on the display named (or
    // DISPLAY's when empty); its standard error goes to the file stderrPath when given.
    explicit GameProcess(const std::string& folder, const std::vector<std::string>& env = {},
                         const std::string& display = "",
                         const std::string& program = "./silent-santa",
                         const std::string& stderrPath = "");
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

}  // namespace testsupport
