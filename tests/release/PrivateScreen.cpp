/*
 * Runs a private Xvfb server and points DISPLAY at it for this object's lifetime. The constructor
 * forks Xvfb, reads the display number it writes to a pipe, sets DISPLAY, and waits until a client
 * can connect; display_ stays empty if this fails. The destructor stops and reaps the server, then
 * restores or unsets DISPLAY.
 */
#include "PrivateScreen.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/GameRunner.h"

PrivateScreen::PrivateScreen()
{
    // Saved so the destructor can restore it; hadPrevious_ separates unset from empty.
    if (const char* d = std::getenv("DISPLAY")) {
        previous_ = d;
        hadPrevious_ = true;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        // Xvfb picks a free display number itself and writes it to the descriptor.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Reached only if exec fails.
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char ch;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    // Ready once a client can connect.
    for (int i = 0; i < 100; ++i) {
        if (Display* x = XOpenDisplay(nullptr)) {
            XCloseDisplay(x);
            return;
        }
        testsupport::sleepSeconds(0.05);
    }
    display_.clear();
}

PrivateScreen::~PrivateScreen()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (hadPrevious_) {
        setenv("DISPLAY", previous_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}
