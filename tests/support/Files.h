#pragma once

#include <string>
#include <vector>

// Temporary folders and whole files, for tests and benchmarks alike. Every temporary folder is
// named santa-<tag>-XXXXXX under the system's temporary folder (TMPDIR when set).
namespace testsupport {

// A fresh empty temporary folder; "" when none could be made.
std::string makeTempFolder(const std::string& tag);

// The build's run folder: the game, its assets and its shaders, as the player gets them.
std::string runFolder();

// The names at the top of the build's run folder, without the log an earlier run may have left.
std::vector<std::string> runFolderEntries();

// A fresh temporary folder holding a copy of a run folder (the build's by default), without the
// log an earlier run may have left there. "" when it could not be made.
std::string makeRunFolder(const std::string& tag, const std::string& from = runFolder());

// Copies a file or folder of the build's run folder into folder, at the same relative path.
void copyFromRunFolder(const std::string& folder, const std::string& name);

// Removes a folder and everything in it; nothing happens for "".
void removeFolder(const std::string& path);

// A fresh temporary folder made the working directory for the object's life, holding copies of
// the named entries of the run folder. At destruction the previous working directory comes back
// and the folder is removed.
class TempWorkFolder {
public:
    explicit TempWorkFolder(const std::string& tag = "test",
                            const std::vector<std::string>& fromRunFolder = {});
    ~TempWorkFolder();
    TempWorkFolder(const TempWorkFolder&) = delete;
    TempWorkFolder& operator=(const TempWorkFolder&) = delete;

    const std::string& path() const { return path_; }
    // The lines of the game's log in this folder.
    std::vector<std::string> logLines() const;

private:
    std::string path_;
    std::string previous_;
};

// The whole file as bytes; "" when it cannot be read.
std::string readFile(const std::string& path);
// Lines of a text file without their line ends; none when the file is missing.
std::vector<std::string> readLines(const std::string& path);
// The last line of a text file, "" when it has none.
std::string lastLine(const std::string& path);
// Replaces the file with bytes; false when it could not be written.
bool writeFile(const std::string& path, const std::string& bytes);

// Seconds since an arbitrary start, monotonic.
double nowSeconds();
void sleepSeconds(double seconds);

// Wait until the text file has a line equal to line, or until the file exists, looking every
// pollSeconds; false when timeoutSeconds pass first.
bool waitForLine(const std::string& path, const std::string& line, double timeoutSeconds,
                 double pollSeconds = 0.05);
bool waitForFile(const std::string& path, double timeoutSeconds, double pollSeconds = 0.05);

}  // namespace testsupport
