#include "shell/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <strings.h>

#include "core/FileIo.h"
#include "shell/PictureFit.h"

namespace {

// Every setting of the game's own but the [keys] section: where it is kept, and its member.
struct Entry {
    const char* section;
    const char* key;
    bool Settings::*flag;    // a switch, or
    int Settings::*number;   // a number within low..high
    int low, high;
};

const Entry SETTING_ENTRIES[] = {
    {SETTINGS_DISPLAY, "fullscreen", &Settings::fullscreen, nullptr, 0, 0},
    {SETTINGS_DISPLAY, "window_width", nullptr, &Settings::windowWidth, MIN_WINDOW_WIDTH,
     MAX_WINDOW_WIDTH},
    {SETTINGS_DISPLAY, "window_height", nullptr, &Settings::windowHeight, MIN_WINDOW_HEIGHT,
     MAX_WINDOW_HEIGHT},
    {SETTINGS_SOUND, "enabled", &Settings::sound, nullptr, 0, 0},
    {SETTINGS_SOUND, "music_volume", nullptr, &Settings::musicVolume, MIN_VOLUME, MAX_VOLUME},
    {SETTINGS_SOUND, "effects_volume", nullptr, &Settings::effectsVolume, MIN_VOLUME, MAX_VOLUME},
};

const char* const KNOWN_SECTIONS[] = {SETTINGS_DISPLAY, SETTINGS_SOUND, SETTINGS_KEYS};

// A file of another program or a damaged one could name thousands of unknown entries: the log
// gets this many lines about them and one more for the rest.
constexpr size_t MOST_UNKNOWN_LINES = 8;
// How much of a name from the file a log line quotes.
constexpr size_t MOST_QUOTED_BYTES = 40;
// Another game writing at the same moment holds the file for a few milliseconds; one that
// holds it longer (stopped in a debugger) is not waited for. A game writes at most once a
// frame, so a look every millisecond finds the lock free between two writes of the other.
constexpr double LOCK_WAIT_SECONDS = 2.0;
constexpr long LOCK_RETRY_NANOSECONDS = 1'000'000;
constexpr int MOST_LINK_HOPS = 40;

const char* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";
const char* const HEADER_COMMENT =
    "# Silent Santa's settings. The game sets its own entries and leaves every other line alone.";

bool parseBool(const std::string& text, bool* value)
{
    for (const char* yes : {"true", "1", "yes", "on"})
        if (strcasecmp(text.c_str(), yes) == 0) return *value = true, true;
    for (const char* no : {"false", "0", "no", "off"})
        if (strcasecmp(text.c_str(), no) == 0) return *value = false, true;
    return false;
}

enum class Number { Good, Clamped, Garbled };

Number parseInt(const std::string& text, int low, int high, int* value)
{
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') return Number::Garbled;
    if (errno == ERANGE || n < low || n > high) {
        *value = n < low ? low : high;
        return Number::Clamped;
    }
    *value = static_cast<int>(n);
    return Number::Good;
}

const Entry* findEntry(const std::string& section, const std::string& key)
{
    for (const Entry& entry : SETTING_ENTRIES)
        if (section == entry.section && key == entry.key) return &entry;
    return nullptr;
}

bool knownSection(const std::string& section)
{
    for (const char* known : KNOWN_SECTIONS)
        if (section == known) return true;
    return false;
}

std::string trimmed(const std::string& text)
{
    const char* const space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A name from the file as a log line may show it: printable, and not too long.
std::string quoted(const std::string& text)
{
    std::string out;
    for (const char c : text.substr(0, MOST_QUOTED_BYTES))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > MOST_QUOTED_BYTES) out += "...";
    return out;
}

// The file line by line, as Allegro reads it: "[name]" opens a section, "key = value" is an
// entry (a line without "=" an entry with no value), "#" begins a comment. Lines are kept as
// written so that a write changes only its own.
struct Line {
    std::string text;
    std::string section;  // the section the line is in (or opens)
    std::string key;      // for entries
    std::string value;
    bool header = false;
    bool entry = false;
};

struct IniFile {
    bool byteOrderMark = false;
    std::vector<Line> lines;
};

Line parseLine(const std::string& text, const std::string& section)
{
    Line line;
    line.text = text;
    line.section = section;
    const std::string t = trimmed(text);
    if (t.empty() || t[0] == '#') return line;
    if (t[0] == '[') {
        const size_t close = t.rfind(']');
        line.header = true;
        line.section = trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    line.entry = true;
    const size_t equals = t.find('=');
    line.key = trimmed(t.substr(0, equals));
    if (equals != std::string::npos) line.value = trimmed(t.substr(equals + 1));
    return line;
}

IniFile parseIni(std::string bytes)
{
    IniFile file;
    if (bytes.compare(0, 3, BYTE_ORDER_MARK) == 0) {
        file.byteOrderMark = true;
        bytes.erase(0, 3);
    }
    std::string section;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        file.lines.push_back(parseLine(bytes.substr(start, end - start), section));
        section = file.lines.back().section;
        start = end + 1;
    }
    return file;
}

std::string formatIni(const IniFile& file)
{
    std::string out = file.byteOrderMark ? BYTE_ORDER_MARK : "";
    for (const Line& line : file.lines) out += line.text + "\n";
    return out;
}

// A value or name that would break its line is kept on one line.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return trimmed(text);
}

void setEntry(IniFile& file, const SettingChange& change)
{
    const std::string section = oneLine(change.section);
    const std::string key = oneLine(change.key);
    const std::string value = oneLine(change.value);
    Line line = parseLine(key + " = " + value, section);
    // The last of a repeated entry is the one read.
    int same = -1, lastOfSection = -1;
    for (int i = 0; i < static_cast<int>(file.lines.size()); ++i) {
        const Line& at = file.lines[i];
        if (at.section != section) continue;
        if (at.entry && at.key == key) same = i;
        if (at.entry || at.header) lastOfSection = i;
    }
    if (same >= 0) {
        if (file.lines[same].value != value) file.lines[same] = line;
        return;
    }
    if (lastOfSection >= 0 || section.empty()) {
        file.lines.insert(file.lines.begin() + (lastOfSection + 1), line);
        return;
    }
    if (file.lines.empty()) file.lines.push_back(parseLine(HEADER_COMMENT, ""));
    file.lines.push_back(parseLine("[" + section + "]", ""));
    file.lines.push_back(line);
}

// Reads the whole file; false (errno set) when it cannot be read, true with nothing when it does
// not exist.
bool readBytes(const std::string& path, std::string* bytes)
{
    bytes->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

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

std::string settingText(bool value) { return value ? "true" : "false"; }
std::string settingText(int value) { return std::to_string(value); }

bool Settings::operator==(const Settings& other) const
{
    for (const Entry& entry : SETTING_ENTRIES) {
        if (entry.flag && this->*entry.flag != other.*entry.flag) return false;
        if (entry.number && this->*entry.number != other.*entry.number) return false;
    }
    return keys == other.keys;
}

std::vector<SettingChange> allSettings(const Settings& settings)
{
    std::vector<SettingChange> all;
    for (const Entry& entry : SETTING_ENTRIES)
        all.push_back({entry.section, entry.key,
                       entry.flag ? settingText(settings.*entry.flag)
                                  : settingText(settings.*entry.number)});
    for (const auto& [key, value] : settings.keys) all.push_back({SETTINGS_KEYS, key, value});
    return all;
}

bool applySetting(Settings& settings, const SettingChange& change)
{
    if (change.section == SETTINGS_KEYS) {
        settings.keys[change.key] = change.value;
        return true;
    }
    const Entry* entry = findEntry(change.section, change.key);
    if (!entry) return false;
    if (entry->flag) return parseBool(change.value, &(settings.*entry->flag));
    return parseInt(change.value, entry->low, entry->high, &(settings.*entry->number)) !=
           Number::Garbled;
}

SettingsPlace settingsPlace(const char* xdgConfigHome, const char* home)
{
    SettingsPlace place;
    const std::string xdg = xdgConfigHome ? xdgConfigHome : "";
    std::string base;
    if (!xdg.empty() && xdg[0] == '/') {
        base = xdg;
    } else {
        if (home && *home) base = std::string(home) + "/.config";
        // Relative to whatever folder the game happens to start in: not a place to keep anything.
        if (!xdg.empty())
            place.note = "Settings: XDG_CONFIG_HOME (" + quoted(xdg) +
                         ") is not an absolute path and is ignored" +
                         (base.empty() ? "" : ", " + base + " is used instead");
    }
    if (base.empty()) {
        place.note = (place.note.empty() ? "Settings: neither XDG_CONFIG_HOME nor HOME is set"
                                         : place.note + ", and HOME is not set") +
                     ", so the settings are the defaults and last for this run only";
        return place;
    }
    place.path = base + "/silent-santa/settings.ini";
    return place;
}

SettingsRead readSettings(const std::string& path)
{
    SettingsRead read;
    if (path.empty()) return read;  // where the file would be has been said already
    std::string bytes;
    if (!readBytes(path, &bytes)) {
        read.problems.push_back("Settings: " + path + " cannot be read (" + std::strerror(errno) +
                                "), the defaults are used");
        return read;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        read.problems.push_back("Settings: no file " + path + " yet, the defaults are used");
        return read;
    }

    const IniFile file = parseIni(bytes);
    // The last of a repeated entry counts, here and when a write looks for it.
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::vector<std::pair<std::string, std::string>> order;
    for (const Line& line : file.lines) {
        if (!line.entry) continue;
        const auto name = std::make_pair(line.section, line.key);
        if (!values.count(name)) order.push_back(name);
        values[name] = line.value;
    }

    Settings got;
    std::string garbled, clamped;
    std::vector<std::pair<bool, std::string>> unknown;  // a section's name or a key's line
    std::map<std::string, int> unknownSections;  // entries in each
    int found = 0;
    for (const auto& name : order) {
        const std::string& text = values[name];
        const auto& [section, key] = name;
        if (!knownSection(section)) {
            if (unknownSections[section]++ == 0) unknown.push_back({true, section});
            continue;
        }
        if (section == SETTINGS_KEYS) {
            got.keys[key] = text;
            ++found;
            continue;
        }
        const Entry* entry = findEntry(section, key);
        if (!entry) {
            unknown.push_back({false, "unknown key " + quoted(key) + " in [" + section + "], left alone"});
            continue;
        }
        ++found;
        const std::string shown = section + "." + key;
        if (entry->flag) {
            if (!parseBool(text, &(got.*entry->flag)) && garbled.empty())
                garbled = shown + " = \"" + quoted(text) + "\"";
            continue;
        }
        const Number n = parseInt(text, entry->low, entry->high, &(got.*entry->number));
        if (n == Number::Garbled && garbled.empty()) garbled = shown + " = \"" + quoted(text) + "\"";
        if (n == Number::Clamped && clamped.empty())
            clamped = shown + " = " + quoted(text) + ", taken as " +
                      std::to_string(got.*entry->number);
    }
    for (size_t i = 0; i < unknown.size() && i < MOST_UNKNOWN_LINES; ++i) {
        const auto& [isSection, what] = unknown[i];
        const int entries = isSection ? unknownSections[what] : 0;
        const std::string count = std::to_string(entries) + (entries == 1 ? " entry" : " entries");
        const std::string line =
            !isSection   ? what
            : what.empty() ? count + " outside any section, left alone"
                           : "unknown section [" + quoted(what) + "] (" + count + "), left alone";
        read.problems.push_back("Settings: " + path + ": " + line);
    }
    if (unknown.size() > MOST_UNKNOWN_LINES)
        read.problems.push_back("Settings: " + path + ": " +
                                std::to_string(unknown.size() - MOST_UNKNOWN_LINES) +
                                " more unknown sections or keys, left alone");

    if (found == 0) garbled = "none of the game's settings in it";
    if (!garbled.empty()) {
        read.problems.insert(read.problems.begin(), "Settings: " + path + " is garbled (" +
                                                        garbled + "), the defaults are used");
        read.garbled = true;
        return read;
    }
    if (!clamped.empty()) read.problems.push_back("Settings: " + path + ": out of range: " + clamped);
    read.settings = got;
    return read;
}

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
    if (!readBytes(target, &bytes)) return failErrno("cannot read " + target);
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
