#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

ChildResult waitFor(pid_t pid, double timeoutSeconds,
                    std::chrono::steady_clock::time_point start)
{
    ChildResult result;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) {
            result.seconds = elapsed;
            break;
        }
        if (done < 0 || elapsed > timeoutSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timedOut = true;
            result.seconds = elapsed;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace

ChildResult runInChild(const std::function<void()>& body, double timeoutSeconds)
{
    std::fflush(nullptr);  // or the child would write the parent's buffered output again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return ChildResult();
    if (pid == 0) {
        body();
        std::exit(0);
    }
    return waitFor(pid, timeoutSeconds, start);
}

ChildResult runSelf(const std::string& gtestFilter, const std::string& role,
                    const std::vector<std::pair<std::string, std::string>>& env,
                    double timeoutSeconds)
{
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return ChildResult();
    if (pid == 0) {
        setenv("SANTA_CHILD_ROLE", role.c_str(), 1);
        for (const auto& var : env) setenv(var.first.c_str(), var.second.c_str(), 1);
        const std::string filter = "--gtest_filter=" + gtestFilter;
        char* const args[] = {const_cast<char*>("self"), const_cast<char*>(filter.c_str()),
                              nullptr};
        execv("/proc/self/exe", args);
        _exit(127);
    }
    return waitFor(pid, timeoutSeconds, start);
}

std::string childRole()
{
    const char* role = std::getenv("SANTA_CHILD_ROLE");
    return role ? role : "";
}
