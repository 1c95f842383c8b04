#include "support/GameRunner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {

double nowSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void sleepSeconds(double seconds)
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - ts.tv_sec) * 1e9);
    nanosleep(&ts, nullptr);
}

std::string makeRunFolder(const std::string& tag)
{
    std::string pattern = (fs::temp_directory_path() / ("santa-" + tag + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    const std::string folder(buffer.data());
    fs::copy(SANTA_RUN_DIR, folder, fs::copy_options::recursive);
    return folder;
}

void removeFolder(const std::string& path)
{
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

PrivateDisplay::PrivateDisplay()
{
    // Xvfb chooses a free display number itself and tells it through a pipe: two tests that
    // looked for a free number at the same moment would otherwise share one screen, and the
    // first to finish would close it under the other's game.
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char ch;
    while (poll(&wait, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    const double deadline = nowSeconds() + 10;
    while (!ready_ && nowSeconds() < deadline) {
        if (Display* x = XOpenDisplay(name_.c_str())) {
            XCloseDisplay(x);
            ready_ = true;
        } else {
            sleepSeconds(0.05);
        }
    }
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

GameProcess::GameProcess(const std::string& folder, const std::vector<std::string>& env,
                         const std::string& display, const std::string& program)
    : display_(display)
{
    if (display_.empty() && getenv("DISPLAY")) display_ = getenv("DISPLAY");
    started_ = nowSeconds();
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("DISPLAY", display_.c_str(), 1);
        for (const std::string& assignment : env) putenv(strdup(assignment.c_str()));
        execl(program.c_str(), "silent-santa", static_cast<char*>(nullptr));
        _exit(127);
    }
}

GameProcess::~GameProcess()
{
    if (!done_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool GameProcess::running()
{
    if (done_ || pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    done_ = true;
    result_.seconds = nowSeconds() - started_;
    result_.exited = true;
    if (WIFEXITED(status)) result_.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
    return false;
}

void GameProcess::xdotool(const char* verb, const std::string& name)
{
    const std::string command =
        "DISPLAY=" + display_ + " xdotool " + verb + " " + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // A failed key is visible in the test's outcome; nothing to add here.
    }
}

bool GameProcess::screenshot(const std::string& path)
{
    const std::string command =
        "import -display " + display_ + " -window root " + path + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void GameProcess::key(const std::string& name) { xdotool("key", name); }
void GameProcess::keyDown(const std::string& name) { xdotool("keydown", name); }
void GameProcess::keyUp(const std::string& name) { xdotool("keyup", name); }

// Finds the top-level window of our process by its _NET_WM_PID property.
static Window findWindow(Display* x, Window window, long pid)
{
    Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
    if (pidAtom != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success && data) {
            const long found = count ? *reinterpret_cast<long*>(data) : 0;
            XFree(data);
            if (found == pid) return window;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window hit = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !hit; ++i) hit = findWindow(x, children[i], pid);
        if (children) XFree(children);
    }
    return hit;
}

bool GameProcess::closeWindow()
{
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    const Window window = findWindow(x, DefaultRootWindow(x), pid_);
    bool sent = false;
    if (window) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
        XFlush(x);
    }
    XCloseDisplay(x);
    return sent;
}

RunResult GameProcess::wait(double timeoutSeconds)
{
    const double deadline = nowSeconds() + timeoutSeconds;
    while (running() && nowSeconds() < deadline) sleepSeconds(0.02);
    if (!done_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        done_ = true;
        result_.exited = false;
        result_.seconds = nowSeconds() - started_;
    }
    return result_;
}

bool waitForLogLine(const std::string& folder, const std::string& text, double timeoutSeconds)
{
    const double deadline = nowSeconds() + timeoutSeconds;
    do {
        for (const std::string& line : readLines(folder + "/GameLog.txt"))
            if (line == text) return true;
        sleepSeconds(0.05);
    } while (nowSeconds() < deadline);
    return false;
}

}  // namespace testsupport
