#pragma once

#include <string>
#include <vector>

// Helpers of the benchmarks that run the real game as a process: private copies of the run
// folder, children started and timed, their peak memory, and the statistics we report.
namespace bench {

double nowSeconds();
void sleepSeconds(double seconds);

double median(std::vector<double> values);

// The n-th command-line argument as a number, or fallback when it is missing or is a flag
// (run_benchmarks passes Google Benchmark's flags to every benchmark).
double numberArg(int argc, char** argv, int n, double fallback);

// A fresh temporary copy of the run folder (the current directory when run_benchmarks starts
// a benchmark); removed by removeFolder.
std::string copyRunFolder(const std::string& runFolder);
void removeFolder(const std::string& path);

// The bare reference window beside the benchmarks (bare_window).
std::string bareWindowProgram();

struct Child {
    int pid = -1;
    double started = 0;
};

// Starts program with args in folder (stdout and stderr to /dev/null).
Child startChild(const std::string& folder, const std::string& program,
                 const std::vector<std::string>& args = {});

struct Ended {
    bool exited = false;
    int status = -1;
    double seconds = 0;     // from start to end
    double peakMiB = 0;     // peak resident size of the child
};

// Kills the child (if still running) and collects it.
Ended endChild(Child& child, bool kill);

// Waits until path exists (the child wrote it) or timeout; seconds since the child's start,
// or -1 on timeout.
double waitForFile(const Child& child, const std::string& path, double timeout);
// Waits until the text file has a line equal to line; same result.
double waitForLine(const Child& child, const std::string& path, const std::string& line,
                   double timeout);

// xdotool on the current display.
void key(const std::string& verb, const std::string& name);

}  // namespace bench
