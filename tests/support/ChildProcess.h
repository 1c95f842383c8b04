#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Child processes for tests of code that ends the process (fatal errors), might hang on the way
// out, or needs a process of its own (libraries that read their settings once per process).
struct ChildResult {
    bool exited = false;    // ended through exit() or return: `status` is its exit status
    int status = -1;
    bool timedOut = false;  // still running at the deadline, then killed
    int signal = 0;         // killed by this signal (not by us), 0 otherwise
    double seconds = 0.0;   // how long the child ran
};

// Runs `body` in a forked child and waits at most `timeoutSeconds`; a child still running then
// is killed. The child leaves with status 0 when `body` returns.
ChildResult runInChild(const std::function<void()>& body, double timeoutSeconds);

// Runs this test program again as a fresh process, only the tests matching `gtestFilter`, with
// SANTA_CHILD_ROLE=`role` and the extra `env` variables set; its output joins ours.
// A test that finds childRole() equal to its own role plays the child's part.
ChildResult runSelf(const std::string& gtestFilter, const std::string& role,
                    const std::vector<std::pair<std::string, std::string>>& env,
                    double timeoutSeconds);

// The role this process was started for by runSelf, or "" in a normal run.
std::string childRole();
