/*
 * Turns settings text into a list of lines, each keeping its original text plus its section and,
 * for entries, the trimmed key and value. formatIni writes the texts back, each followed by a
 * newline. Only setEntry replaces or inserts lines, so untouched lines round-trip unchanged,
 * though a file lacking a final newline gains one.
 */
#include "shell/SettingsText.h"

namespace {

const char* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";
const char* const HEADER_COMMENT =
    "# Silent Santa's settings. The game sets its own entries and leaves every other line alone.";

// A bracketed line names a new section: "[ a ]" gives "a", and with no closing bracket everything
// after "[" counts. Any other line that is not blank and not begun by # is an entry, and without
// "=" the whole line is its key.
IniLine parseLine(const std::string& text, const std::string& section)
{
    IniLine line;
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

// A value or name that would break its line is kept on one line.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return trimmed(text);
}

}  // namespace

std::string trimmed(const std::string& text)
{
    const char* const space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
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
        // A header's section carries on to every following line until the next header.
        section = file.lines.back().section;
        start = end + 1;
    }
    return file;
}

std::string formatIni(const IniFile& file)
{
    std::string out = file.byteOrderMark ? BYTE_ORDER_MARK : "";
    for (const IniLine& line : file.lines) out += line.text + "\n";
    return out;
}


void setEntry(IniFile& file, const SettingChange& change)
{
    const std::string section = oneLine(change.section);
    const std::string key = oneLine(change.key);
    const std::string value = oneLine(change.value);
    IniLine line = parseLine(key + " = " + value, section);
    // The last of a repeated entry is the one read.
    int same = -1, lastOfSection = -1;
    // same ends as the index of the last matching entry, and lastOfSection as the last entry or
    // header of the section, so comments and blank lines after them stay after a new entry.
    for (int i = 0; i < static_cast<int>(file.lines.size()); ++i) {
        const IniLine& at = file.lines[i];
        if (at.section != section) continue;
        if (at.entry && at.key == key) same = i;
        if (at.entry || at.header) lastOfSection = i;
    }
    if (same >= 0) {
        // An equal value leaves the line as written; a different one replaces the whole line with
        // the "key = value" form.
        if (file.lines[same].value != value) file.lines[same] = line;
        return;
    }
    // Top-level entries that have no such line yet go at index 0, before any header.
    if (lastOfSection >= 0 || section.empty()) {
        file.lines.insert(file.lines.begin() + (lastOfSection + 1), line);
        return;
    }
    if (file.lines.empty()) file.lines.push_back(parseLine(HEADER_COMMENT, ""));
    file.lines.push_back(parseLine("[" + section + "]", ""));
    file.lines.push_back(line);
}
