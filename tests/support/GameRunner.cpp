/*
 * Runs the real game as a child process on a private Xvfb screen and works it from outside.
 * PrivateDisplay starts Xvfb, and openbox when asked, learning the display number through a pipe
 * and waiting until a connection, or the manager's root-window properties, show the screen ready.
 * GameProcess starts the game on that screen with its settings inside the run folder, plays keys
 * through xdotool, takes screenshots through import, and finds its top-level window by _NET_WM_PID
 * to close, measure, name or resize it. GameStage pairs a run folder with a screen and hands a
 * game back only once its log shows the main loop running.
 */
#include "support/GameRunner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/Log.h"
#include "shell/Game.h"

namespace testsupport {

PrivateDisplay::PrivateDisplay(int width, int height, bool windowManager)
{
    // A screen that did not come up is started once more, and the first attempt's failure is
    // said, so that a test's failure is the game's and not its stage's.
    start(width, height, windowManager);
    if (ready_) return;
    std::fprintf(stderr, "PrivateDisplay: %s; starting another\n", why_.c_str());
    end();
    why_.clear();
    start(width, height, windowManager);
}

void PrivateDisplay::start(int width, int height, bool windowManager)
{
    // Xvfb chooses a free display number itself and tells it through a pipe: two tests that
    // looked for a free number at the same moment would otherwise share one screen, and the
    // first to finish would close it under the other's game.
    int fds[2];
    if (pipe(fds) != 0) {
        why_ = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    // Xvfb's own output is hidden; only the message built in why_ reports a failure.
    ChildOptions quiet;
    quiet.hideStdout = quiet.hideStderr = true;
    server_ = ChildProcess("Xvfb",
                           {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                            std::to_string(width) + "x" + std::to_string(height) + "x24",
                            "-nolisten", "tcp"},
                           quiet);
    // The parent closes its copy of the write end, so the pipe reaches end of file when Xvfb exits
    // without writing; poll's 10 s bound covers a server that neither writes nor exits.
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char ch;
    int polled = 0;
    ssize_t got = 0;
    // Reads one byte at a time up to the newline, stopping on a poll timeout (0), a poll error,
    // end of file (read 0) or a read error; Xvfb writing "5\n" gives number "5" and name_ ":5".
    while ((polled = poll(&wait, 1, 10000)) > 0 && (got = read(fds[0], &ch, 1)) == 1 && ch != '\n')
        number += ch;
    // Saved before close can change errno; it means something only when poll or read failed.
    const int pollError = errno;
    close(fds[0]);
    if (number.empty()) {
        // Only a server that has already ended is waited for, so its exit status or signal can go
        // into the message; a running one gives an empty result and adds nothing.
        const ChildResult ended = server_.running() ? ChildResult{} : server_.wait(0);
        why_ = "Xvfb gave no display number (poll " + std::to_string(polled) + ", read " +
               std::to_string(got) + ", " + std::strerror(pollError) +
               (ended.exited ? ", Xvfb exited with " + std::to_string(ended.status) : "") +
               (ended.signal ? ", Xvfb ended by signal " + std::to_string(ended.signal) : "") + ")";
        return;
    }
    name_ = ":" + number;
    // Knowing the number does not prove the server takes clients, so a connection is tried every
    // 50 ms for up to 10 s.
    const double deadline = nowSeconds() + 10;
    while (!ready_ && nowSeconds() < deadline) {
        if (Display* x = XOpenDisplay(name_.c_str())) {
            XCloseDisplay(x);
            ready_ = true;
        } else {
            sleepSeconds(0.05);
        }
    }
    if (!ready_) why_ = "no connection to " + name_ + " in 10 s";
    // Without a window manager one successful connection is enough to be ready.
    if (!ready_ || !windowManager) return;
    // Ready once the manager has said so on the root window (and set the work area).
    ready_ = false;
    ChildOptions options = quiet;
    options.env.push_back("DISPLAY=" + name_);
    // openbox runs with the same hidden output on the new display; --sm-disable keeps it from
    // looking for a session manager.
    manager_ = ChildProcess("openbox", {"openbox", "--sm-disable"}, options);
    Display* x = XOpenDisplay(name_.c_str());
    if (!x) {
        why_ = "no second connection to " + name_;
        return;
    }
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom workArea = XInternAtom(x, "_NET_WORKAREA", False);
    const double wmDeadline = nowSeconds() + 10;
    // The wait also stops as soon as openbox ends, so a manager that crashed is reported at once
    // rather than after 10 s.
    while (!ready_ && nowSeconds() < wmDeadline && manager_.running()) {
        int found = 0;
        for (Atom atom : {check, workArea}) {
            Atom type;
            int format;
            unsigned long count = 0, after;
            unsigned char* data = nullptr;
            // Only whether each property exists with at least one item counts, not its value; both
            // must be found in the same pass for ready_ to turn true.
            if (XGetWindowProperty(x, DefaultRootWindow(x), atom, 0, 4, False, AnyPropertyType,
                                   &type, &format, &count, &after, &data) == Success && data && count)
                ++found;
            if (data) XFree(data);
        }
        ready_ = found == 2;
        if (!ready_) sleepSeconds(0.05);
    }
    XCloseDisplay(x);
    // Tells a manager that died (its signal or status) from one that was still running but never
    // set both properties.
    if (!ready_ && !manager_.running()) {
        const ChildResult ended = manager_.wait(0);
        why_ = "openbox on " + name_ + " ended before it was ready (" +
               (ended.signal ? "signal " + std::to_string(ended.signal)
                             : "status " + std::to_string(ended.status)) + ")";
    } else if (!ready_) {
        why_ = "openbox on " + name_ + " not ready in 10 s";
    }
}

PrivateDisplay::~PrivateDisplay()
{
    end();
}

void PrivateDisplay::end()
{
    // A display started without a manager has no manager process to stop.
    if (manager_.started()) manager_.stop(SIGTERM);
    // Asked, not killed: the server removes its lock file on the way out.
    server_.stop(SIGTERM);
    // start's connection loop runs only while ready_ is false, so a second start after end begins
    // from scratch.
    ready_ = false;
}

GameProcess::GameProcess(const std::string& folder, const std::vector<std::string>& env,
                         const std::string& display, const std::string& program,
                         const std::string& stderrPath, const std::vector<std::string>& args)
    : display_(display)
{
    // An empty display falls back to the test's own DISPLAY; if that is unset too, the game gets
    // an empty DISPLAY.
    if (display_.empty() && getenv("DISPLAY")) display_ = getenv("DISPLAY");
    ChildOptions options;
    options.folder = folder;
    options.env.push_back("DISPLAY=" + display_);
    options.env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    // The test's env entries come after the two set here.
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.stderrFile = stderrPath;
    // argv[0] is silent-santa whatever program is run.
    std::vector<std::string> argv = {"silent-santa"};
    argv.insert(argv.end(), args.begin(), args.end());
    process_ = ChildProcess(program, argv, options);
}

GameProcess::~GameProcess() = default;

void xdotool(const std::string& display, const std::string& verb, const std::string& name)
{
    // With an empty display no DISPLAY is put in front, so xdotool uses the one the test itself
    // inherited.
    const std::string command = (display.empty() ? "" : "DISPLAY=" + display + " ") + "xdotool " +
                                verb + " " + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // A lost key shows in what the caller then sees; nothing to add here.
    }
}

bool GameProcess::screenshot(const std::string& path)
{
    const std::string command =
        "import -display " + display_ + " -window root " + path + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void GameProcess::signal(int number) { process_.signal(number); }

void GameProcess::key(const std::string& name) { xdotool(display_, "key", name); }
void GameProcess::keyDown(const std::string& name) { xdotool(display_, "keydown", name); }
void GameProcess::keyUp(const std::string& name) { xdotool(display_, "keyup", name); }

// A connection for questions about other clients' windows. Any of them may be destroyed
// between the listing of its parent and the question about it; the library's default answer to
// that error ends the test program. While the connection is open such errors only mean "not
// there" (the calls then fail or find nothing); the handler is the process's, so the one before
// is put back, after every answer has come, when the connection closes.
namespace {
// Returning 0 drops the error; the call that caused it then fails or finds nothing on its own.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

class WindowQuestions {
public:
    explicit WindowQuestions(const std::string& display)
        : x_(XOpenDisplay(display.c_str())), previous_(x_ ? XSetErrorHandler(ignoreXError) : nullptr)
    {
    }
    ~WindowQuestions()
    {
        if (!x_) return;
        XSync(x_, False);
        XSetErrorHandler(previous_);
        XCloseDisplay(x_);
    }
    WindowQuestions(const WindowQuestions&) = delete;
    WindowQuestions& operator=(const WindowQuestions&) = delete;
    Display* get() const { return x_; }

private:
    Display* x_;
    int (*previous_)(Display*, XErrorEvent*);
};
}  // namespace

// Finds the top-level window of our process by its _NET_WM_PID property.
static Window findWindow(Display* x, Window window, long pid)
{
    // With only-if-exists, an atom no client has made comes back as None; no window can carry it,
    // and only the tree walk runs, finding nothing.
    Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
    if (pidAtom != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success && data) {
            // Xlib hands format-32 items back as longs, so the pid is read as one; an empty
            // property reads as 0.
            const long found = count ? *reinterpret_cast<long*>(data) : 0;
            XFree(data);
            if (found == pid) return window;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window hit = 0;
    // Depth first through the children, stopping at the first hit; a window gone since its parent
    // was listed fails XQueryTree and that branch gives 0.
    if (XQueryTree(x, window, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !hit; ++i) hit = findWindow(x, children[i], pid);
        if (children) XFree(children);
    }
    return hit;
}

bool GameProcess::closeWindow()
{
    WindowQuestions questions(display_);
    Display* x = questions.get();
    if (!x) return false;
    const Window window = findWindow(x, DefaultRootWindow(x), process_.pid());
    bool sent = false;
    if (window) {
        // The same WM_DELETE_WINDOW message a window manager sends for its close button, sent
        // straight to the game's window, so it works with no manager running.
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
        // Pushed out now, before the connection closes; true only when a window was found and
        // XSendEvent accepted the event.
        XFlush(x);
    }
    return sent;
}

WindowBox GameProcess::window()
{
    WindowBox box;
    WindowQuestions questions(display_);
    Display* x = questions.get();
    if (!x) return box;
    const Window window = findWindow(x, DefaultRootWindow(x), process_.pid());
    XWindowAttributes attributes;
    Window child;
    if (window && XGetWindowAttributes(x, window, &attributes) &&
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &box.x, &box.y, &child)) {
        box.width = attributes.width;
        box.height = attributes.height;
        box.found = true;
    }
    return box;
}

std::string GameProcess::windowTitle()
{
    std::string title;
    WindowQuestions questions(display_);
    Display* x = questions.get();
    if (!x) return title;
    const Window window = findWindow(x, DefaultRootWindow(x), process_.pid());
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    // A length of 256 asks for at most 256 longs' worth, 1024 bytes; for a string property count
    // is in bytes, so the title keeps them as stored.
    if (window && XGetWindowProperty(x, window, name, 0, 256, False, AnyPropertyType, &type,
                                     &format, &count, &after, &data) == Success && data)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return title;
}

bool GameProcess::resizeWindow(int width, int height)
{
    WindowQuestions questions(display_);
    Display* x = questions.get();
    if (!x) return false;
    const Window window = findWindow(x, DefaultRootWindow(x), process_.pid());
    if (window) {
        // Only a request: true means a window was found, not that the size was granted; window()
        // shows what it became.
        XResizeWindow(x, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(x);
    }
    return window != 0;
}

bool waitForLogLine(const std::string& folder, const std::string& text, double timeoutSeconds)
{
    // The game writes its log as GameLog.txt in the run folder.
    return waitForLine(folder + "/GameLog.txt", text, timeoutSeconds);
}

const std::string& gameLoopStarted()
{
    static const std::string line = std::string(LOG_LINE_PREFIX) + LOOP_STARTED_LINE;
    return line;
}

const std::string& gameLoopFinished()
{
    static const std::string line = std::string(LOG_LINE_PREFIX) + LOOP_FINISHED_LINE;
    return line;
}

bool waitForGameLoop(const std::string& folder, double timeoutSeconds)
{
    return waitForLogLine(folder, gameLoopStarted(), timeoutSeconds);
}

PictureFile takeShot(GameProcess& game, const std::string& name)
{
    const std::string folder = std::string(SANTA_BINARY_DIR) + "/shots";
    // Shots go to the build folder's shots directory, made on the first use.
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    // A failed screenshot gives the empty picture, loaded() false, without trying to read the
    // file.
    if (!game.screenshot(path)) return {};
    return loadPictureFile(path);
}

GameStage::GameStage(const std::string& tag, int width, int height, bool windowManager)
    : folder_(makeRunFolder(tag)), screen_(width, height, windowManager)
{
}

std::unique_ptr<GameProcess> GameStage::start(const std::vector<std::string>& env,
                                              const std::vector<std::string>& args,
                                              const std::string& stderrPath, double startSeconds)
{
    auto game = std::make_unique<GameProcess>(folder_, env, screen_.name(), "./silent-santa",
                                              stderrPath, args);
    // On timeout the GameProcess made here is destroyed on the way out, its ChildProcess with it,
    // and the caller gets null.
    if (!waitForGameLoop(folder_, startSeconds)) return nullptr;
    return game;
}

}  // namespace testsupport
