#pragma once

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

// What is the benchmarks' own: the statistics we report, their arguments, and children started
// the way the benchmarks time them. Folders, files and processes are the tests' helpers.
namespace bench {

using testsupport::ChildProcess;
using testsupport::ChildResult;

double median(std::vector<double> values);

// The n-th command-line argument as a number, or fallback when it is missing or is a flag
// (run_benchmarks passes Google Benchmark's flags to every benchmark).
double numberArg(int argc, char** argv, int n, double fallback);

// The bare reference window beside the benchmarks (bare_window).
std::string bareWindowProgram();

// Starts program with args (and NAME=value env added to ours) in folder, its output thrown away.
ChildProcess startChild(const std::string& folder, const std::string& program,
                        const std::vector<std::string>& args = {},
                        const std::vector<std::string>& env = {});

// Waits until path exists (the child wrote it) or timeout; seconds since the child's start,
// or -1 on timeout.
double waitForFile(const ChildProcess& child, const std::string& path, double timeout);
// Waits until the text file has a line equal to line; same result.
double waitForLine(const ChildProcess& child, const std::string& path, const std::string& line,
                   double timeout);

}  // namespace bench
