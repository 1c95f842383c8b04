#pragma once

#include <functional>

// Runs `body` in a forked child and waits for it at most `timeoutSeconds`; a child still running
// then is killed. For code that ends the process (fatal errors) or might hang on the way out.
// The child leaves with status 0 when `body` returns normally.
struct ChildResult {
    bool exited = false;    // ended through exit() or return: `status` is its exit status
    int status = -1;
    bool timedOut = false;  // still running at the deadline, then killed
    int signal = 0;         // killed by this signal (not by us), 0 otherwise
    double seconds = 0.0;   // how long the child ran
};

ChildResult runInChild(const std::function<void()>& body, double timeoutSeconds);
