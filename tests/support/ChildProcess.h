#pragma once

#include <csignal>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Child processes, for tests and benchmarks: the game or another program started in a folder of
// its own, code that ends the process (fatal errors) or might hang on the way out, code that
// needs a process of its own (libraries that read their settings once per process), and shell
// commands whose output we read.
namespace testsupport {

struct ChildResult {
    bool exited = false;    // ended through exit() or return: `status` is its exit status
    int status = -1;
    bool timedOut = false;  // still running at the deadline, then killed
    int signal = 0;         // ended by this signal, 0 otherwise
    double seconds = 0.0;   // how long the child ran
    double peakMiB = 0.0;   // its peak resident size
    double cpuSeconds = 0.0;  // CPU time it used, all its threads, user and system
};

struct ChildOptions {
    std::string folder;              // working directory; ours when empty
    std::vector<std::string> env;    // NAME=value, added to ours
    bool hideStdout = false;         // to /dev/null instead of our own output
    bool hideStderr = false;
    std::string stderrFile;          // standard error to this file (replaced) when not empty
};

constexpr double kForever = std::numeric_limits<double>::infinity();

class ChildProcess {
public:
    ChildProcess() = default;
    // Starts program (looked up in PATH when it has no '/') with argv, whose first entry is the
    // name the program sees as its own.
    ChildProcess(const std::string& program, const std::vector<std::string>& argv,
                 const ChildOptions& options = {});
    // Runs body in a forked copy of this process, which leaves with status 0 when body returns.
    explicit ChildProcess(const std::function<void()>& body);
    // A child still running is killed.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    double startTime() const { return started_; }

    bool running();
    // Waits at most timeoutSeconds; a child still running then is killed (timedOut).
    ChildResult wait(double timeoutSeconds = kForever);
    // Sends signal unless the child has ended already, without waiting for the end.
    void signal(int signal);
    // Sends signal (unless it has ended already) and waits for the end.
    ChildResult stop(int signal = SIGKILL);

private:
    bool collect(bool block);
    int pid_ = -1;
    double started_ = 0;
    bool done_ = false;
    ChildResult result_;
};

// Runs body in a forked child and waits at most timeoutSeconds, as ChildProcess(body).wait.
ChildResult runInChild(const std::function<void()>& body, double timeoutSeconds);

// Runs this test program again as a fresh process, only the tests matching gtestFilter, with
// SANTA_CHILD_ROLE=role and the extra env variables set; its output joins ours.
// A test that finds childRole() equal to its own role plays the child's part.
ChildResult runSelf(const std::string& gtestFilter, const std::string& role,
                    const std::vector<std::pair<std::string, std::string>>& env,
                    double timeoutSeconds);

// The role this process was started for by runSelf, or "" in a normal run.
std::string childRole();

// A shell command run to its end, with what it printed.
struct ShellResult {
    int status = -1;  // exit status, -1 when it did not exit
    std::string output;
};
enum class Captured { Everything, ErrorsOnly };
// Everything: both streams; ErrorsOnly: the error stream, the rest thrown away.
ShellResult runShell(const std::string& command, Captured captured = Captured::Everything);

}  // namespace testsupport
