#include "shell/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/FileIo.h"
#include "shell/SettingsText.h"

namespace {

// Another game writing at the same moment holds the file for a few milliseconds; one that
// holds it longer (stopped in a debugger) is not waited for. A game writes at most once a
// frame, so a look every millisecond finds the lock free between two writes of the other.
constexpr double LOCK_WAIT_SECONDS = 2.0;
constexpr long LOCK_RETRY_NANOSECONDS = 1'000'000;
constexpr int MOST_LINK_HOPS = 40;

// The file a symbolic link (or a chain of them) leads to; path itself when it is no link.
bool followLinks(const std::string& path, std::string* target)
{
    std::string at = path;
    for (int hop = 0; hop < MOST_LINK_HOPS; ++hop) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = at;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), buffer, sizeof buffer);
        if (n < 0) return false;
        const std::string to(buffer, static_cast<size_t>(n));
        at = to[0] == '/' ? to : std::filesystem::path(at).parent_path().string() + "/" + to;
    }
    errno = ELOOP;
    return false;
}

// Holds the folder's lock while it lives, so that two games read and write the file in turn.
class FolderLock {
public:
    explicit FolderLock(int folder) : fd_(folder)
    {
        const double deadline = now() + LOCK_WAIT_SECONDS;
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // A folder that cannot be locked at all is written without.
            if ((errno != EWOULDBLOCK && errno != EINTR) || now() > deadline) return;
            const timespec pause{0, LOCK_RETRY_NANOSECONDS};
            nanosleep(&pause, nullptr);
        }
        held_ = true;
    }
    ~FolderLock()
    {
        if (held_) flock(fd_, LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t.tv_sec + t.tv_nsec * 1e-9;
    }
    int fd_;
    bool held_ = false;
};

struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0) close(fd);
    }
};

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool writeSettingChanges(const std::string& path, const std::vector<SettingChange>& changes,
                         std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    auto failErrno = [&fail](const std::string& what) { return fail(what + ": " + std::strerror(errno)); };
    if (path.empty()) return fail("no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)");

    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, error);
    if (error) return fail("cannot make " + folder.string() + ": " + error.message());

    // A link kept by a dotfile manager stays a link: its target is what is written.
    std::string target;
    if (!followLinks(path, &target)) return failErrno("cannot follow the link " + path);
    std::string targetFolder = std::filesystem::path(target).parent_path().string();
    if (targetFolder.empty()) targetFolder = ".";
    const FileDescriptor folderFd{open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folderFd.fd < 0) return failErrno("cannot open " + targetFolder);
    const FolderLock lock(folderFd.fd);

    // What another game may have written a moment ago is kept.
    std::string bytes;
    if (!readAll(target, &bytes)) return failErrno("cannot read " + target);
    IniFile file = parseIni(bytes);
    for (const SettingChange& change : changes) setEntry(file, change);
    const std::string text = formatIni(file);

    struct stat old;
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    std::string temporary = target + ".XXXXXX";
    FileDescriptor out{mkostemp(temporary.data(), O_CLOEXEC)};
    if (out.fd < 0) return failErrno("cannot write in " + targetFolder);
    const bool written = fchmod(out.fd, mode) == 0 && writeAll(out.fd, text) && fsync(out.fd) == 0;
    const int writeError = errno;
    const int closed = close(out.fd);
    out.fd = -1;
    if (!written || closed != 0) {
        errno = written ? errno : writeError;
        const std::string reason = std::strerror(errno);
        unlink(temporary.c_str());
        return fail("cannot write " + temporary + ": " + reason);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        unlink(temporary.c_str());
        return fail("cannot replace " + target + ": " + reason);
    }
    // The rename itself on disk, too.
    fsync(folderFd.fd);
    return true;
}

bool writeSettings(const std::string& path, const Settings& settings, std::string* why)
{
    return writeSettingChanges(path, allSettings(settings), why);
}
