/*
 * Implements the file and clock helpers used by tests. Temporary folders come from mkdtemp, and
 * run folders are copies of the build's run folder without its GameLog.txt. TempWorkFolder copies
 * the entries it is given and then switches the working directory to its folder, restoring the old
 * directory and removing the folder when it is destroyed. Alongside these are whole-file reading
 * and writing, a monotonic clock, and polling waits for a line or a file to appear.
 */
#include "support/Files.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

std::string makeTempFolder(const std::string& tag)
{
    std::string pattern = (fs::temp_directory_path() / ("santa-" + tag + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX inside pattern's own buffer, so on success pattern holds the
    // name of the folder it made.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string runFolder() { return SANTA_RUN_DIR; }

std::vector<std::string> runFolderEntries()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(runFolder()))
        if (entry.path().filename() != "GameLog.txt") names.push_back(entry.path().filename());
    return names;
}

std::string makeRunFolder(const std::string& tag, const std::string& from)
{
    const std::string folder = makeTempFolder(tag);
    if (folder.empty()) return folder;
    for (const auto& entry : fs::directory_iterator(from)) {
        // The log is skipped so the copy starts without an earlier run's log; the recursive option
        // also copies subfolders.
        if (entry.path().filename() == "GameLog.txt") continue;
        fs::copy(entry.path(), fs::path(folder) / entry.path().filename(),
                 fs::copy_options::recursive);
    }
    return folder;
}

void copyFromRunFolder(const std::string& folder, const std::string& name)
{
    const fs::path target = fs::path(folder) / name;
    // The parent folders are made first, so a nested name such as "a/b" lands at the same relative
    // path. overwrite_existing lets a name be copied again.
    fs::create_directories(target.parent_path());
    fs::copy(fs::path(runFolder()) / name, target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void removeFolder(const std::string& path)
{
    std::error_code ignored;
    // With the error_code overload, failures are ignored instead of thrown.
    if (!path.empty()) fs::remove_all(path, ignored);
}

TempWorkFolder::TempWorkFolder(const std::string& tag, const std::vector<std::string>& fromRunFolder)
    : path_(makeTempFolder(tag))
{
    // The constructor throws, so a TempWorkFolder never exists without a folder. The copies are
    // made before the working directory changes.
    if (path_.empty()) throw std::runtime_error("no temporary folder");
    for (const std::string& name : fromRunFolder) copyFromRunFolder(path_, name);
    previous_ = fs::current_path().string();
    fs::current_path(path_);
}

TempWorkFolder::~TempWorkFolder()
{
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing if the previous folder has gone.
    fs::current_path(previous_, ignored);
    removeFolder(path_);
}

std::vector<std::string> TempWorkFolder::logLines() const
{
    return readLines(path_ + "/GameLog.txt");
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream all;
    // The whole stream buffer is copied in binary mode, so line ends are kept unchanged.
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    // A last line without a newline is still returned; a missing file gives no lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string lastLine(const std::string& path)
{
    const std::vector<std::string> lines = readLines(path);
    return lines.empty() ? std::string() : lines.back();
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

double nowSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, 5 s and 250000000 ns give 5.25.
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void sleepSeconds(double seconds)
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds);
    // For example, 1.25 gives tv_sec 1 and tv_nsec 250000000.
    ts.tv_nsec = static_cast<long>((seconds - ts.tv_sec) * 1e9);
    nanosleep(&ts, nullptr);
}

bool waitForLine(const std::string& path, const std::string& line, double timeoutSeconds,
                 double pollSeconds)
{
    const double deadline = nowSeconds() + timeoutSeconds;
    for (;;) {
        // The whole file is read again on every poll, and only whole lines equal to line match.
        for (const std::string& got : readLines(path))
            if (got == line) return true;
        // The deadline is checked after looking, so a timeout of 0 still looks once.
        if (nowSeconds() >= deadline) return false;
        sleepSeconds(pollSeconds);
    }
}

bool waitForFile(const std::string& path, double timeoutSeconds, double pollSeconds)
{
    const double deadline = nowSeconds() + timeoutSeconds;
    for (;;) {
        if (access(path.c_str(), F_OK) == 0) return true;
        if (nowSeconds() >= deadline) return false;
        sleepSeconds(pollSeconds);
    }
}

}  // namespace testsupport
