// The README tells players what each exit status means; the game's own table of fatal codes is
// what the program really uses. The two must name the same codes, with the status a shell sees.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/FatalCodes.h"
#include "shell/CommandLine.h"
#include "support/GameRunner.h"

namespace {

const char* const kHeader = "| code | status | what failed |";

// "19", "91 - 94" or "918, 919": the numbers a cell stands for; nothing when it reads otherwise.
std::optional<std::vector<int>> numbersIn(const std::string& cell)
{
    std::vector<int> numbers;
    std::istringstream in(cell);
    int first = 0;
    if (!(in >> first)) return std::nullopt;
    char sep = 0;
    if (!(in >> sep)) return std::vector<int>{first};
    int second = 0;
    if (!(in >> second) || (sep != '-' && sep != ',')) return std::nullopt;
    std::string rest;
    if (in >> rest) return std::nullopt;
    if (sep == ',') return std::vector<int>{first, second};
    if (second < first) return std::nullopt;
    for (int n = first; n <= second; ++n) numbers.push_back(n);
    return numbers;
}

std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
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
    std::vector<std::string> unreadable;
    std::vector<int> listedTwice;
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
    for (i += 2; i < lines.size() && !lines[i].empty() && lines[i][0] == '|'; ++i) {
        const std::vector<std::string> cells = cellsOf(lines[i]);
        const auto codes = cells.size() == 3 ? numbersIn(cells[0]) : std::nullopt;
        const auto statuses = cells.size() == 3 ? numbersIn(cells[1]) : std::nullopt;
        if (!codes || !statuses || codes->size() != statuses->size()) {
            table.unreadable.push_back(lines[i]);
            continue;
        }
        for (size_t k = 0; k < codes->size(); ++k) {
            if (table.statusOf.count((*codes)[k])) table.listedTwice.push_back((*codes)[k]);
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
        // Nor may it read as a command line not understood.
        EXPECT_NE(row.code % 256, USAGE_EXIT_STATUS) << row.name;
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
        EXPECT_EQ(it->second, row.code % 256) << "the README's status of " << row.code;
    }
    for (const auto& [code, status] : readme.statusOf)
        EXPECT_TRUE(inCode.count(code)) << "the README lists " << code << " (status " << status
                                        << "), which the game never uses";
}

// The manual page's EXIT STATUS section lists statuses only (a code above 255 in words beside
// its status): every status its tags name, and the tags it could not read.
struct ManualStatuses {
    std::multiset<int> statuses;
    std::vector<std::string> unreadable;
    bool found = false;
};

ManualStatuses readManualStatuses()
{
    ManualStatuses page;
    const std::vector<std::string> lines =
        testsupport::readLines(std::string(SANTA_SOURCE_DIR) + "/tools/release/silent-santa.6");
    size_t i = 0;
    while (i < lines.size() && lines[i] != ".SH EXIT STATUS") ++i;
    if (i == lines.size()) return page;
    page.found = true;
    for (++i; i < lines.size() && lines[i].rfind(".SH", 0) != 0; ++i) {
        if (lines[i] != ".TP" || i + 1 == lines.size()) continue;
        // The tag: ".B 19", ".B 91 \(en 94" or ".BR 150 ", " 151".
        std::string tag = lines[++i];
        const size_t space = tag.find(' ');
        tag = space == std::string::npos ? "" : tag.substr(space + 1);
        std::string plain;
        for (size_t k = 0; k < tag.size(); ++k) {
            if (tag.compare(k, 4, "\\(en") == 0) {
                plain += '-';
                k += 3;
            } else if (tag[k] != '"') {
                plain += tag[k];
            }
        }
        const auto numbers = numbersIn(plain);
        if (!numbers) {
            page.unreadable.push_back(lines[i]);
            continue;
        }
        page.statuses.insert(numbers->begin(), numbers->end());
    }
    return page;
}

TEST(FatalCodes, ManualPageListsEveryExitStatusOnce)
{
    const ManualStatuses page = readManualStatuses();
    ASSERT_TRUE(page.found) << "the manual page has no EXIT STATUS section";
    EXPECT_TRUE(page.unreadable.empty()) << ::testing::PrintToString(page.unreadable);

    // The launcher's own status when the installation is incomplete, and the status of a
    // command line not understood, beside the fatal codes.
    const int kLauncherIncomplete = 1;
    std::multiset<int> expected = {kLauncherIncomplete, USAGE_EXIT_STATUS};
    for (const FatalCodeRow& row : FATAL_CODES) expected.insert(row.code % 256);
    EXPECT_EQ(page.statuses, expected);
}

}  // namespace
