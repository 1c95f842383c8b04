// The README tells players what each exit status means; the game's own table of fatal codes is
// what the program really uses. The two must name the same codes, with the status a shell sees.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/FatalCodes.h"
#include "support/GameRunner.h"

namespace {

// The table is found by a line that starts with exactly this text, spacing included.
const char* const kHeader = "| code | status | what failed |";

// "19", "91 - 94" or "918, 919": the numbers a cell stands for; nothing when it reads otherwise.
std::optional<std::vector<int>> numbersIn(const std::string& cell)
{
    std::vector<int> numbers;
    std::istringstream in(cell);
    int first = 0;
    // The >> reads skip spaces; a cell that does not start with a number, such as "" or "code", is
    // rejected.
    if (!(in >> first)) return std::nullopt;
    char sep = 0;
    // Nothing after the first number: a single code such as "19".
    if (!(in >> sep)) return std::vector<int>{first};
    int second = 0;
    // The separator must be '-' or ',' and be followed by a number, so "5 / 6" is rejected here.
    if (!(in >> second) || (sep != '-' && sep != ',')) return std::nullopt;
    std::string rest;
    // Any leftover text rejects the cell: "1 - 2 - 3" leaves "-" unread. A comma list therefore
    // holds at most two numbers.
    if (in >> rest) return std::nullopt;
    if (sep == ',') return std::vector<int>{first, second};
    // A descending range such as "94 - 91" is rejected rather than read as empty.
    if (second < first) return std::nullopt;
    for (int n = first; n <= second; ++n) numbers.push_back(n);
    return numbers;
}

std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    // Starts at 1 to skip the leading '|'. Each later '|' closes a cell, and text after the last
    // '|' is dropped. "| 19 | 19 | x |" gives " 19 ", " 19 " and " x ", spaces kept for numbersIn
    // to skip.
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

struct ReadmeTable {
    std::map<int, int> statusOf;  // code -> the status the README gives it
    // Raw rows that could not be read as codes and statuses.
    std::vector<std::string> unreadable;
    // Codes met again after their first row.
    std::vector<int> listedTwice;
    // False when no line starts with kHeader.
    bool found = false;
};

ReadmeTable readReadmeTable()
{
    ReadmeTable table;
    const std::vector<std::string> lines =
        testsupport::readLines(std::string(SANTA_SOURCE_DIR) + "/README.md");
    size_t i = 0;
    while (i < lines.size() && lines[i].rfind(kHeader, 0) != 0) ++i;
    if (i == lines.size()) return table;
    table.found = true;
    // i += 2 skips the header and the markdown separator row. The table ends at the first empty
    // line or line not starting with '|'.
    for (i += 2; i < lines.size() && !lines[i].empty() && lines[i][0] == '|'; ++i) {
        const std::vector<std::string> cells = cellsOf(lines[i]);
        const auto codes = cells.size() == 3 ? numbersIn(cells[0]) : std::nullopt;
        const auto statuses = cells.size() == 3 ? numbersIn(cells[1]) : std::nullopt;
        // A row needs exactly three cells and as many statuses as codes, so "91 - 94" must pair
        // with a four-number status cell.
        if (!codes || !statuses || codes->size() != statuses->size()) {
            table.unreadable.push_back(lines[i]);
            continue;
        }
        for (size_t k = 0; k < codes->size(); ++k) {
            if (table.statusOf.count((*codes)[k])) table.listedTwice.push_back((*codes)[k]);
            // A code listed twice keeps the status from its later row.
            table.statusOf[(*codes)[k]] = (*statuses)[k];
        }
    }
    return table;
}

TEST(FatalCodes, ReadmeCellsReadAsOneCodeARangeOrAList)
{
    EXPECT_EQ(numbersIn("19"), (std::vector<int>{19}));
    EXPECT_EQ(numbersIn(" 91 - 94 "), (std::vector<int>{91, 92, 93, 94}));
    EXPECT_EQ(numbersIn("918, 919"), (std::vector<int>{918, 919}));
    for (const char* odd : {"", "code", "94 - 91", "1 - 2 - 3", "5 / 6"})
        EXPECT_FALSE(numbersIn(odd)) << odd;
}

TEST(FatalCodes, EveryCodeEndsTheProcessVisiblyAndOnce)
{
    std::set<int> seen;
    for (const FatalCodeRow& row : FATAL_CODES) {
        EXPECT_GT(row.code, 0) << row.name << ": code 0 and below return from writeLog";
        // A status of 0 would tell the shell the game ended normally.
        EXPECT_NE(row.code % 256, 0) << row.name;
        // insert reports false for a code already seen, which flags a duplicate.
        EXPECT_TRUE(seen.insert(row.code).second) << row.name << " reuses " << row.code;
        EXPECT_STRNE(row.what, "") << row.name;
    }
}

TEST(FatalCodes, ReadmeTableListsEveryCodeWithItsExitStatus)
{
    const ReadmeTable readme = readReadmeTable();
    ASSERT_TRUE(readme.found) << "README.md has no table headed " << kHeader;
    EXPECT_TRUE(readme.unreadable.empty())
        << "rows not read as codes and statuses: " << ::testing::PrintToString(readme.unreadable);
    EXPECT_TRUE(readme.listedTwice.empty()) << ::testing::PrintToString(readme.listedTwice);

    std::set<int> inCode;
    for (const FatalCodeRow& row : FATAL_CODES) {
        inCode.insert(row.code);
        const auto it = readme.statusOf.find(row.code);
        if (it == readme.statusOf.end()) {
            ADD_FAILURE() << row.name << " (" << row.code << ", " << row.what
                          << ") is missing from the README";
            continue;
        }
        // The README must give the status a shell sees, the code modulo 256.
        EXPECT_EQ(it->second, row.code % 256) << "the README's status of " << row.code;
    }
    // The reverse check: every README code must also be in FATAL_CODES.
    for (const auto& [code, status] : readme.statusOf)
        EXPECT_TRUE(inCode.count(code)) << "the README lists " << code << " (status " << status
                                        << "), which the game never uses";
}

}  // namespace
