#include "core/Log.h"

#include "core/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

std::atomic<bool> logStarted{false};

namespace {

constexpr const char* LOG_FILE = "GameLog.txt";

// Said once on standard error: the game plays on without its log.
void tellLogLost(const char* why)
{
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return;
    std::fprintf(stderr, "Log:  %s cannot be written (%s): the game plays on without it\n",
                 LOG_FILE, why);
    std::fflush(stderr);
}

// Opened without blocking, and kept only if it is a plain file: a named pipe with no reader
// would hold the game before its window, where no stop signal could end the wait.
int openLog(bool append)
{
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = open(LOG_FILE, flags, 0644);
    if (fd < 0) {
        // No such device: a named pipe that nobody reads.
        tellLogLost(errno == ENXIO ? "not a regular file" : std::strerror(errno));
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        tellLogLost("not a regular file");
        return -1;
    }
    return fd;
}

void writeLine(const char* prefix, const char* text, bool toStderr)
{
    // Opened and closed per line so every line is on disk before a fatal exit. The line leaves
    // in one write, so a line written from another thread (the display's loss is noticed on
    // the library's event thread) is never mixed into another.
    const std::string line = std::string(prefix) + text + "\n";
    const int fd = openLog(logStarted.exchange(true));
    if (fd >= 0) {
        if (!writeAll(fd, line)) tellLogLost(std::strerror(errno ? errno : EIO));
        close(fd);
    }
    // A player who started the game from a terminal sees why it could not go on.
    if (toStderr) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace

void writeLog(const char* text, int code)
{
    writeLine(code != 0 ? FATAL_LINE_PREFIX : LOG_LINE_PREFIX, text, code != 0);
    if (code > 0) {
        std::exit(code);
    }
}

void writeLogAndTell(const char* text)
{
    writeLine(LOG_LINE_PREFIX, text, true);
}

void writeFatalAndEndNow(const char* text, int code)
{
    // Two threads may notice the same loss; the first one's line is the one written.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        for (;;) pause();
    }
    writeLine(FATAL_LINE_PREFIX, text, true);
    _exit(code);
}
