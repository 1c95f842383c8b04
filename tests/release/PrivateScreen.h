#pragma once

#include <string>

// A virtual X screen of our own (1280 x 720), made the display of this process and of every
// program it starts: keys played with xdotool then reach our game and no other test's.
class PrivateScreen {
public:
    PrivateScreen();
    ~PrivateScreen();
    PrivateScreen(const PrivateScreen&) = delete;
    PrivateScreen& operator=(const PrivateScreen&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string previous_;
    bool hadPrevious_ = false;
};
