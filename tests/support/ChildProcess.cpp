/*
 * Starts and reaps child processes with fork. One constructor prepares the child (standard error
 * file, folder, environment, hidden streams) and then replaces it with execvp; the other runs a
 * function and exits. On the parent side, collect reaps the child once with wait4 and fills
 * result_ with status or signal, elapsed time, peak memory and CPU time. After that, done_ makes
 * every later call return that stored result. running, wait, signal, stop, the destructor and move
 * assignment are all built on collect. runInChild, runSelf and runShell wrap these for common
 * cases.
 */
#include "support/ChildProcess.h"

#include "support/Files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& argv,
                           const ChildOptions& options)
{
    std::fflush(nullptr);  // or the child would write our buffered output again
    started_ = nowSeconds();
    pid_ = fork();
    // The parent returns here, and so does a failed fork. On a failed fork pid_ is -1, so
    // started() is false and every later call returns the default result.
    if (pid_ != 0) return;
    // Opened before the change of folder, so a relative path means the same as to the caller.
    if (!options.stderrFile.empty()) {
        // The file is opened with O_TRUNC, so it is replaced. On failure the child leaves with
        // 127, the same status as a failed exec, and _exit skips the exit handlers and stdio
        // buffers copied from the parent.
        const int err = open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0) _exit(127);
        dup2(err, STDERR_FILENO);
        close(err);
    }
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(127);
    for (const std::string& assignment : options.env) {
        const size_t eq = assignment.find('=');
        if (eq == std::string::npos) continue;
        // Only the first '=' splits an entry, so "A=b=c" sets A to "b=c"; entries without '=' are
        // skipped.
        setenv(assignment.substr(0, eq).c_str(), assignment.c_str() + eq + 1, 1);
    }
    if (options.hideStdout || options.hideStderr) {
        // If /dev/null cannot be opened, neither stream is hidden.
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0 && options.hideStdout) dup2(devnull, STDOUT_FILENO);
        if (devnull >= 0 && options.hideStderr) dup2(devnull, STDERR_FILENO);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // With an empty argv, the program string becomes the name the program sees as its own.
    if (args.empty()) args.push_back(const_cast<char*>(program.c_str()));
    args.push_back(nullptr);
    execvp(program.c_str(), args.data());
    _exit(127);
}

ChildProcess::ChildProcess(const std::function<void()>& body)
{
    std::fflush(nullptr);
    started_ = nowSeconds();
    pid_ = fork();
    if (pid_ == 0) {
        body();
        // std::exit runs exit handlers and flushes stdio in the child, unlike the _exit used after
        // a failed exec.
        std::exit(0);
    }
}

ChildProcess::~ChildProcess()
{
    if (started() && !done_) stop();
}

// The members start from their defaults, so the assignment sees nothing started and stops nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // A child the target still owns is killed and reaped before it takes the other's. Setting
        // other.pid_ to -1 leaves the source with nothing for its destructor to stop.
        if (started() && !done_) stop();
        pid_ = other.pid_;
        started_ = other.started_;
        done_ = other.done_;
        result_ = other.result_;
        other.pid_ = -1;
    }
    return *this;
}

bool ChildProcess::collect(bool block)
{
    // The result is stored once, and a child is never waited for twice.
    if (done_) return true;
    if (!started()) return false;
    int status = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the child is still running.
    const pid_t r = wait4(pid_, &status, block ? 0 : WNOHANG, &usage);
    if (r == 0) return false;
    done_ = true;
    result_.seconds = nowSeconds() - started_;
    // Any r other than the pid, including -1 on error, still marks the child done, with only the
    // elapsed time filled in.
    if (r != pid_) return true;  // not ours to wait for: nothing to report
    // For example, a ru_maxrss of 2048 becomes 2.0 MiB.
    result_.peakMiB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    result_.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    if (WIFEXITED(status)) {
        result_.exited = true;
        result_.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result_.signal = WTERMSIG(status);
    }
    return true;
}

bool ChildProcess::running() { return started() && !collect(false); }

ChildResult ChildProcess::wait(double timeoutSeconds)
{
    if (!started()) return result_;
    const double deadline = nowSeconds() + timeoutSeconds;
    // The loop polls every 10 ms. With kForever the deadline is infinite, so only the child's end
    // stops it.
    while (!collect(false)) {
        if (nowSeconds() > deadline) {
            stop();
            result_.timedOut = true;
            result_.signal = 0;  // our own kill, not the child's fault
            break;
        }
        sleepSeconds(0.01);
    }
    return result_;
}

void ChildProcess::signal(int signal)
{
    if (running()) kill(pid_, signal);
}

ChildResult ChildProcess::stop(int signal)
{
    if (!started()) return result_;
    // collect runs first, so a child that has already ended is not signalled. The blocking collect
    // then reaps the killed child.
    if (!collect(false)) {
        kill(pid_, signal);
        collect(true);
    }
    return result_;
}

ChildResult runInChild(const std::function<void()>& body, double timeoutSeconds)
{
    return ChildProcess(body).wait(timeoutSeconds);
}

ChildResult runSelf(const std::string& gtestFilter, const std::string& role,
                    const std::vector<std::pair<std::string, std::string>>& env,
                    double timeoutSeconds)
{
    ChildOptions options;
    options.env.push_back("SANTA_CHILD_ROLE=" + role);
    for (const auto& var : env) options.env.push_back(var.first + "=" + var.second);
    // /proc/self/exe runs this same test binary again, and "self" is the name it sees as its own.
    return ChildProcess("/proc/self/exe", {"self", "--gtest_filter=" + gtestFilter}, options)
        .wait(timeoutSeconds);
}

std::string childRole()
{
    const char* role = std::getenv("SANTA_CHILD_ROLE");
    return role ? role : "";
}

ShellResult runShell(const std::string& command, Captured captured)
{
    ShellResult result;
    // In the ErrorsOnly form, redirections apply left to right: the error stream first goes where
    // standard output points (the pipe), and then standard output alone goes to /dev/null.
    const std::string line = captured == Captured::Everything
                                 ? command + " 2>&1"
                                 : "{ " + command + "; } 2>&1 >/dev/null";
    // popen forks, so flushing first keeps our buffered output from being written a second time.
    std::fflush(nullptr);
    FILE* pipe = popen(line.c_str(), "r");
    // If popen fails, the result keeps status -1 and empty output.
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace testsupport
