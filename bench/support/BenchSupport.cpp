#include "BenchSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace bench {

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

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double numberArg(int argc, char** argv, int n, double fallback)
{
    if (n >= argc || argv[n][0] == '-') return fallback;
    return std::atof(argv[n]);
}

std::string copyRunFolder(const std::string& runFolder)
{
    std::string pattern = (fs::temp_directory_path() / "santa-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    for (const auto& entry : fs::directory_iterator(runFolder)) {
        if (entry.path().filename() == "GameLog.txt") continue;
        fs::copy(entry.path(), pattern / entry.path().filename(),
                 fs::copy_options::recursive);
    }
    return pattern;
}

void removeFolder(const std::string& path)
{
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
}

std::string bareWindowProgram() { return SANTA_BARE_WINDOW; }

Child startChild(const std::string& folder, const std::string& program,
                 const std::vector<std::string>& args)
{
    Child child;
    child.started = nowSeconds();
    child.pid = fork();
    if (child.pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

Ended endChild(Child& child, bool kill)
{
    Ended ended;
    if (child.pid <= 0) return ended;
    if (kill) ::kill(child.pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    ended.seconds = nowSeconds() - child.started;
    ended.exited = WIFEXITED(status);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.peakMiB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    child.pid = -1;
    return ended;
}

double waitForFile(const Child& child, const std::string& path, double timeout)
{
    while (nowSeconds() - child.started < timeout) {
        if (access(path.c_str(), F_OK) == 0) return nowSeconds() - child.started;
        sleepSeconds(0.002);
    }
    return -1;
}

double waitForLine(const Child& child, const std::string& path, const std::string& line,
                   double timeout)
{
    while (nowSeconds() - child.started < timeout) {
        std::ifstream in(path);
        std::string got;
        while (std::getline(in, got))
            if (got == line) return nowSeconds() - child.started;
        sleepSeconds(0.002);
    }
    return -1;
}

void key(const std::string& verb, const std::string& name)
{
    const std::string command = "xdotool " + verb + " " + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // A lost key changes the walk, not the measurement.
    }
}

}  // namespace bench
