#pragma once

#include <string>
#include <vector>

// Helpers for tests that run the real game: a private copy of the run folder, the game
// started inside it, keys played at it, and its log and exit status read back.
namespace testsupport {

// A fresh temporary folder holding a copy of the build's run folder (binary and assets).
// Removed again by removeFolder; tests leave it behind on failure for a look.
std::string makeRunFolder(const std::string& tag);
void removeFolder(const std::string& path);

// Lines of a text file, without their line ends; empty when the file is missing.
std::vector<std::string> readLines(const std::string& path);

struct RunResult {
    bool exited = false;   // ended by itself (not killed by the harness)
    int status = -1;       // exit status when exited normally, -1 otherwise
    int signal = 0;        // the signal that ended it, if any
    double seconds = 0;    // wall time from start to end
};

// A virtual X screen of the test's own (1280 x 720), so that keys and screenshots reach the
// game and nothing else, even while other tests open windows of their own.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }  // ":N"

private:
    int pid_ = -1;
    std::string name_;
    bool ready_ = false;
};

class GameProcess {
public:
    // Starts program (./silent-santa by default) in folder, on the display named (or
    // DISPLAY's when empty).
    explicit GameProcess(const std::string& folder, const std::vector<std::string>& env = {},
                         const std::string& display = "",
                         const std::string& program = "./silent-santa");
    ~GameProcess();

    bool running();
    // Keys by their X names: Up Down Left Right space Escape.
    void key(const std::string& name);
    void keyDown(const std::string& name);
    void keyUp(const std::string& name);
    // Asks the window manager's way for the window to close (the close button).
    bool closeWindow();
    // Saves what the screen shows as a PNG; false if it could not.
    bool screenshot(const std::string& path);
    // Waits up to timeoutSeconds; kills the game if it is still running then.
    RunResult wait(double timeoutSeconds);

private:
    void xdotool(const char* verb, const std::string& name);
    int pid_ = -1;
    std::string display_;
    double started_ = 0;
    RunResult result_;
    bool done_ = false;
};

// Seconds since an arbitrary start, monotonic.
double nowSeconds();
void sleepSeconds(double seconds);

// Waits until the log in folder has a line equal to text, or the timeout passes.
bool waitForLogLine(const std::string& folder, const std::string& text, double timeoutSeconds);

}  // namespace testsupport
