/*
 * Helpers the benchmarks share: a median, a numeric command-line argument, children started with
 * their output hidden, and waits that report seconds since a child's start. Each wait's timeout
 * counts from the child's start, not from the call.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <cstdlib>

namespace bench {

using testsupport::nowSeconds;

double median(std::vector<double> values)
{
    // An empty list gives 0 rather than failing.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An odd count takes the middle value; an even count averages the two middle ones, so {1, 2,
    // 3, 4} gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double numberArg(int argc, char** argv, int n, double fallback)
{
    // Any argument starting with '-' counts as a flag, so a negative number also falls back.
    if (n >= argc || argv[n][0] == '-') return fallback;
    return std::atof(argv[n]);
}

std::string bareWindowProgram() { return SANTA_BARE_WINDOW; }

ChildProcess startChild(const std::string& folder, const std::string& program,
                        const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    testsupport::ChildOptions options;
    options.folder = folder;
    options.env = env;
    options.hideStdout = options.hideStderr = true;
    // The program path is also the child's argv[0], followed by args.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(program, argv, options);
}

// Short polls: these waits are what the start-up figures measure.
constexpr double kPoll = 0.002;

double waitForFile(const ChildProcess& child, const std::string& path, double timeout)
{
    // With timeout 30 and a child started 0.5 s ago, this waits at most 29.5 s more.
    const double left = timeout - (nowSeconds() - child.startTime());
    if (!testsupport::waitForFile(path, left, kPoll)) return -1;
    return nowSeconds() - child.startTime();
}

double waitForLine(const ChildProcess& child, const std::string& path, const std::string& line,
                   double timeout)
{
    const double left = timeout - (nowSeconds() - child.startTime());
    if (!testsupport::waitForLine(path, line, left, kPoll)) return -1;
    return nowSeconds() - child.startTime();
}

}  // namespace bench
