#pragma once

#include <string>
#include <vector>

#include "shell/Settings.h"

// The settings file line by line, as Allegro reads it: "[name]" opens a section, "key = value" is an
// entry (a line without "=" an entry with no value), "#" begins a comment. Lines are kept as
// written so that a write changes only its own.
struct IniLine {
    std::string text;
    std::string section;  // the section the line is in (or opens)
    std::string key;      // for entries
    std::string value;
    bool header = false;
    bool entry = false;
};

struct IniFile {
    bool byteOrderMark = false;
    std::vector<IniLine> lines;
};

IniFile parseIni(std::string bytes);
std::string formatIni(const IniFile& file);

// Sets one entry, in place when the section has it (the last of a repeated one), else at the end
// of its section, else in a new section at the end; a value that would break its line is kept
// on one line. A file that was empty begins with the game's comment.
void setEntry(IniFile& file, const SettingChange& change);

// Without the white space at either end.
std::string trimmed(const std::string& text);
