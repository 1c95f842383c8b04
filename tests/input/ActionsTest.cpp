/*
 * Checks the player's key bindings end to end: the table of actions and their default keys,
 * reading key names, matching keyboard events against bound keys with Alt tracked separately,
 * rebinding with conflict refusal, menu keys, the hint lines, the [keys] lines of the settings
 * file, and the pad reader that presses whichever key an action is bound to. The bindings and the
 * tracked Alt state are global, so each fixture test restores both before and after it runs. Alt
 * only counts once trackModifiers has seen its press, since the events built here carry a keycode
 * and nothing else. The last test reads the README and the manual page from the source tree and
 * checks that their key tables agree with the defaults.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "input/Actions.h"
#include "input/Gamepad.h"
#include "input/KeyNames.h"
#include "support/Files.h"

using namespace testsupport;

// Keys print by name in a failure.
void PrintTo(const KeyChord& key, std::ostream* out) { *out << chordText(key); }

namespace {

// The event is zero-initialised apart from its type and keycode, so it carries no modifier flags
// of its own; any Alt state has to come from trackModifiers.
ALLEGRO_EVENT keyEvent(int type, int keycode)
{
    ALLEGRO_EVENT event{};
    event.type = type;
    event.keyboard.keycode = keycode;
    return event;
}
ALLEGRO_EVENT pressed(int keycode) { return keyEvent(ALLEGRO_EVENT_KEY_DOWN, keycode); }
ALLEGRO_EVENT released(int keycode) { return keyEvent(ALLEGRO_EVENT_KEY_UP, keycode); }

// Every test starts from the default keys with Alt let go.
class ActionsTest : public ::testing::Test {
protected:
    // The bindings and the Alt state are globals, so a rebinding or a held Alt left by one test
    // would otherwise change the results of every later test.
    void SetUp() override
    {
        resetBindings();
        forgetModifiers();
    }
    // Resetting again on teardown also protects tests outside this fixture that rely on the
    // default keys.
    void TearDown() override { SetUp(); }
};

// Each code becomes a chord given only its keycode, which matches a plain key bound without Alt,
// as bindKey produces.
std::vector<KeyChord> keys(std::initializer_list<int> codes)
{
    std::vector<KeyChord> chords;
    for (int code : codes) chords.push_back({code});
    return chords;
}

}  // namespace

TEST_F(ActionsTest, TheTableNamesEveryActionOnceWithDefaultsNoOtherActionHolds)
{
    // The table has to hold exactly one entry per action, and entry i has to be action i, because
    // actions are used to index it directly.
    ASSERT_EQ(actionTable().size(), static_cast<size_t>(ACTION_COUNT));
    for (int i = 0; i < ACTION_COUNT; ++i) {
        const ActionInfo& info = actionTable()[i];
        EXPECT_EQ(static_cast<int>(info.action), i) << info.name;
        EXPECT_EQ(actionNamed(info.name), info.action) << info.name;
        EXPECT_FALSE(info.defaults.empty()) << info.name;
        // holderOf must report the owning action for every default chord, so no two actions share
        // a default key.
        for (const KeyChord& key : info.defaults) EXPECT_EQ(holderOf(key), info.action) << info.name;
    }
    // W A S D walk beside the arrows.
    EXPECT_EQ(keysText(Action::WalkLeft), "LEFT, A");
    EXPECT_EQ(keysText(Action::WalkUp), "UP, W");
    EXPECT_EQ(keysText(Action::WalkDown), "DOWN, S");
    EXPECT_EQ(keysText(Action::WalkRight), "RIGHT, D");
    // keysText joins the chords in table order with ", " and writes an Alt chord as ALT+ followed
    // by the key name.
    EXPECT_EQ(keysText(Action::Fullscreen), "F11, ALT+ENTER, ALT+PAD ENTER");
}

TEST_F(ActionsTest, EveryKeyNameReadsBackAsItsOwnKeyWhateverTheCase)
{
    int named = 0;
    // Keycode 0 is skipped because keycodeNamed uses 0 to mean an unknown name; keycodes with no
    // stable name are skipped as well.
    for (int keycode = 1; keycode < ALLEGRO_KEY_MAX; ++keycode) {
        const char* name = stableKeyName(keycode);
        if (!name) continue;
        ++named;
        EXPECT_EQ(keycodeNamed(name), keycode) << name;
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The lookup must trim the surrounding spaces and ignore case, so " left " is read back as
        // LEFT.
        EXPECT_EQ(keycodeNamed(" " + lower + " "), keycode) << lower;
    }
    // The lower bound ensures the loop really tested something and did not pass because no key had
    // a name.
    EXPECT_GT(named, 100);
    // "ALT+" names no key, so a modifier prefix alone is rejected rather than read as a key.
    for (const char* unknown : {"", "NOSUCHKEY", "LEFTT", "ALT+"}) EXPECT_EQ(keycodeNamed(unknown), 0) << unknown;
}

TEST_F(ActionsTest, AKeyMeansItsActionAloneAndAltChordsNeedAlt)
{
    EXPECT_TRUE(isActionKey(Action::WalkLeft, pressed(ALLEGRO_KEY_A)));
    EXPECT_TRUE(isActionKey(Action::WalkLeft, released(ALLEGRO_KEY_LEFT)));
    EXPECT_FALSE(isActionKey(Action::WalkRight, pressed(ALLEGRO_KEY_A)));
    ALLEGRO_EVENT timer{};
    timer.type = ALLEGRO_EVENT_TIMER;
    EXPECT_FALSE(isActionKey(Action::WalkLeft, timer));

    // Enter alone is no fullscreen; with either Alt it is, and not after Alt is let go.
    EXPECT_FALSE(isActionKey(Action::Fullscreen, pressed(ALLEGRO_KEY_ENTER)));
    // Both Alt and AltGr have to count as Alt for the ALT+ chords.
    for (int alt : {ALLEGRO_KEY_ALT, ALLEGRO_KEY_ALTGR}) {
        trackModifiers(pressed(alt));
        EXPECT_TRUE(isActionKey(Action::Fullscreen, pressed(ALLEGRO_KEY_ENTER)));
        EXPECT_TRUE(isActionKey(Action::Fullscreen, pressed(ALLEGRO_KEY_PAD_ENTER)));
        // A key with no Alt chord still works with Alt held.
        EXPECT_TRUE(isActionKey(Action::WalkLeft, pressed(ALLEGRO_KEY_LEFT)));
        // The release has to clear the tracked Alt, otherwise Enter would stay fullscreen after
        // Alt is let go.
        trackModifiers(released(alt));
        EXPECT_FALSE(isActionKey(Action::Fullscreen, pressed(ALLEGRO_KEY_ENTER)));
    }
    // A lost focus never sends Alt's release.
    trackModifiers(pressed(ALLEGRO_KEY_ALT));
    ALLEGRO_EVENT away{};
    away.type = ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
    // Switching away from the display clears the tracked Alt, because the window never receives
    // the release that happens while it is out of focus.
    trackModifiers(away);
    EXPECT_FALSE(isActionKey(Action::Fullscreen, pressed(ALLEGRO_KEY_ENTER)));

    // Enter bound alone to an action is that action without Alt, and fullscreen with it.
    ASSERT_EQ(bindKey(Action::Fish, ALLEGRO_KEY_ENTER), std::nullopt);
    EXPECT_TRUE(isActionKey(Action::Fish, pressed(ALLEGRO_KEY_ENTER)));
    trackModifiers(pressed(ALLEGRO_KEY_ALT));
    // With Alt held, Enter reads as the ALT+ENTER chord, so the plain Enter bound to Fish no
    // longer matches.
    EXPECT_FALSE(isActionKey(Action::Fish, pressed(ALLEGRO_KEY_ENTER)));
    EXPECT_TRUE(isActionKey(Action::Fullscreen, pressed(ALLEGRO_KEY_ENTER)));
}

TEST_F(ActionsTest, RebindingReplacesTheKeysOrIsRefusedNamingTheHolder)
{
    // A successful bind returns nullopt and replaces every key of the action, so LEFT and A both
    // stop walking left.
    EXPECT_EQ(bindKey(Action::WalkLeft, ALLEGRO_KEY_J), std::nullopt);
    EXPECT_EQ(keysOf(Action::WalkLeft), keys({ALLEGRO_KEY_J}));
    EXPECT_TRUE(isActionKey(Action::WalkLeft, pressed(ALLEGRO_KEY_J)));
    EXPECT_FALSE(isActionKey(Action::WalkLeft, pressed(ALLEGRO_KEY_LEFT)));
    EXPECT_FALSE(isActionKey(Action::WalkLeft, pressed(ALLEGRO_KEY_A)));

    // Refused: nothing changes, and the holder is named.
    EXPECT_EQ(bindKey(Action::WalkLeft, ALLEGRO_KEY_SPACE), Action::Fish);
    EXPECT_EQ(keysOf(Action::WalkLeft), keys({ALLEGRO_KEY_J}));
    EXPECT_EQ(keysOf(Action::Fish), keys({ALLEGRO_KEY_SPACE}));
    // An action's own key is no conflict: it keeps just that one.
    EXPECT_EQ(bindKey(Action::Pause, ALLEGRO_KEY_PAUSE), std::nullopt);
    EXPECT_EQ(keysOf(Action::Pause), keys({ALLEGRO_KEY_PAUSE}));
    // P is free now.
    EXPECT_EQ(bindKey(Action::Mute, ALLEGRO_KEY_P), std::nullopt);

    resetBindings();
    EXPECT_EQ(currentBindings(), defaultBindings());
}

TEST_F(ActionsTest, MenusTakeTheFixedKeysAndTheBoundOnes)
{
    ASSERT_EQ(bindKey(Action::WalkUp, ALLEGRO_KEY_I), std::nullopt);
    ASSERT_EQ(bindKey(Action::Fish, ALLEGRO_KEY_F), std::nullopt);
    ASSERT_EQ(bindKey(Action::Back, ALLEGRO_KEY_Q), std::nullopt);
    // W no longer means Up once WalkUp has been rebound to I, while S, A and D keep their default
    // meanings.
    const struct {
        int keycode;
        MenuKey meaning;
    } cases[] = {
        {ALLEGRO_KEY_UP, MenuKey::Up},         {ALLEGRO_KEY_DOWN, MenuKey::Down},
        {ALLEGRO_KEY_LEFT, MenuKey::Left},     {ALLEGRO_KEY_RIGHT, MenuKey::Right},
        {ALLEGRO_KEY_ENTER, MenuKey::Confirm}, {ALLEGRO_KEY_PAD_ENTER, MenuKey::Confirm},
        {ALLEGRO_KEY_SPACE, MenuKey::Confirm}, {ALLEGRO_KEY_ESCAPE, MenuKey::Back},
        {ALLEGRO_KEY_I, MenuKey::Up},          {ALLEGRO_KEY_S, MenuKey::Down},
        {ALLEGRO_KEY_A, MenuKey::Left},        {ALLEGRO_KEY_D, MenuKey::Right},
        {ALLEGRO_KEY_F, MenuKey::Confirm},     {ALLEGRO_KEY_Q, MenuKey::Back},
        {ALLEGRO_KEY_W, MenuKey::None},  // unbound now
        {ALLEGRO_KEY_P, MenuKey::None},        {ALLEGRO_KEY_M, MenuKey::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuKeyOf(pressed(c.keycode)), c.meaning) << keyName(c.keycode);
        // Only presses mean anything in menus; every release maps to None.
        EXPECT_EQ(menuKeyOf(released(c.keycode)), MenuKey::None) << keyName(c.keycode);
    }
}

TEST_F(ActionsTest, TheLinesOfKeysShowTheKeysInForce)
{
    // Without colons each entry reads "keys action" with three spaces between entries; with colons
    // it reads "keys: action" with four spaces.
    const std::vector<KeyLineEntry> entries = {{Action::WalkLeft, "walk"}, {Action::Pause, "pause"}};
    // The default arrows plus WASD are shortened to "Arrows/WASD".
    EXPECT_EQ(walkKeysText(), "Arrows/WASD");
    EXPECT_EQ(keysLine(entries, false), "Arrows/WASD walk   P pause");
    EXPECT_EQ(keysLine(entries, true), "Arrows/WASD: walk    P: pause");

    bindKey(Action::WalkUp, ALLEGRO_KEY_I);
    bindKey(Action::WalkLeft, ALLEGRO_KEY_J);
    bindKey(Action::WalkDown, ALLEGRO_KEY_K);
    bindKey(Action::WalkRight, ALLEGRO_KEY_L);
    bindKey(Action::Pause, ALLEGRO_KEY_PAUSE);
    // When all four walk keys have one-letter names they are run together in the order up, left,
    // down, right, giving "IJKL".
    EXPECT_EQ(keysLine(entries, false), "IJKL walk   PAUSE pause");
    bindKey(Action::WalkUp, ALLEGRO_KEY_PAD_8);
    // Once one of the names is longer than a letter, here "PAD 8", all four are separated by
    // spaces.
    EXPECT_EQ(walkKeysText(), "PAD 8 J K L");
}

// The [keys] lines of the settings file, each fault leaving the action concerned with its
// defaults and saying so in one line.
TEST_F(ActionsTest, KeyLinesOfTheSettingsFileAndTheirFaults)
{
    const Bindings defaults = defaultBindings();
    // Each case's expected result is the defaults with a single action's keys replaced.
    auto with = [&](Action action, std::vector<KeyChord> keys) {
        Bindings b = defaults;
        b[static_cast<int>(action)] = keys;
        return b;
    };
    // Inner spacing in a name must match exactly: "pad  plus" is unknown, but "Pad Plus" is read
    // as PAD PLUS. Conflicts are settled line by line against the keys already in force. In the
    // two-problem case, fish asks for LEFT, which walk_left keeps by default, so fish falls back
    // to SPACE; walk_right then asks for that SPACE and falls back too.
    const struct {
        const char* what;
        BindingLines lines;
        Bindings expected;
        size_t problems;
        std::vector<std::string> mentioned;  // words the problem lines name
    } cases[] = {
        {"no lines", {}, defaults, 0, {}},
        {"a line replaces the defaults, in any case and spacing",
         {{"walk_left", " left ,j"}}, with(Action::WalkLeft, keys({ALLEGRO_KEY_LEFT, ALLEGRO_KEY_J})), 0, {}},
        {"a chord with Alt", {{"fullscreen", "alt+F"}}, with(Action::Fullscreen, {{ALLEGRO_KEY_F, true}}), 0, {}},
        {"a key named twice in a line is one key", {{"mute", "N, n"}}, with(Action::Mute, keys({ALLEGRO_KEY_N})), 0, {}},
        {"a key name of two words", {{"fish", "pad  plus"}}, defaults, 1, {"fish", "pad  plus"}},
        {"a key name of two words", {{"fish", "Pad Plus"}}, with(Action::Fish, keys({ALLEGRO_KEY_PAD_PLUS})), 0, {}},
        {"the defaults written out", {{"pause", "P, PAUSE"}}, defaults, 0, {}},
        {"two actions swapping keys", {{"fish", "M"}, {"mute", "SPACE"}},
         [&] { Bindings b = with(Action::Fish, keys({ALLEGRO_KEY_M})); b[static_cast<int>(Action::Mute)] = keys({ALLEGRO_KEY_SPACE}); return b; }(),
         0, {}},
        {"an unknown key name", {{"walk_left", "LEFT, NOSUCHKEY"}}, defaults, 1, {"walk_left", "NOSUCHKEY", "LEFT, A"}},
        {"an unknown action", {{"jump", "J"}}, defaults, 1, {"jump"}},
        {"an empty value", {{"fish", ""}}, defaults, 1, {"fish", "garbled"}},
        {"an empty item", {{"fish", "F,,G"}}, defaults, 1, {"fish", "garbled"}},
        {"a trailing comma", {{"fish", "F,"}}, defaults, 1, {"fish", "garbled"}},
        {"a key another action keeps by default", {{"walk_left", "SPACE"}}, defaults, 1,
         {"walk_left", "SPACE", "fish"}},
        {"one key given to two actions: the later goes back",
         {{"walk_left", "J"}, {"fish", "J"}}, with(Action::WalkLeft, keys({ALLEGRO_KEY_J})), 1,
         {"fish", "J", "walk_left"}},
        {"an action gone back to its defaults takes its key from another line",
         {{"fish", "LEFT"}, {"walk_right", "SPACE"}}, defaults, 2,
         {"fish", "LEFT", "walk_right", "SPACE"}},
        {"a fault in one line leaves the others",
         {{"walk_up", "I"}, {"walk_down", "KK"}}, with(Action::WalkUp, keys({ALLEGRO_KEY_I})), 1,
         {"walk_down", "KK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reads from the defaults, since readBindings is given only the lines.
        const BindingsRead read = readBindings(c.lines);
        EXPECT_EQ(read.bindings, c.expected);
        std::string all;
        for (const std::string& p : read.problems) all += p + "\n";
        EXPECT_EQ(read.problems.size(), c.problems) << all;
        for (const std::string& word : c.mentioned)
            EXPECT_NE(all.find(word), std::string::npos) << all << "should mention " << word;
    }
}

TEST_F(ActionsTest, OnlyKeysThatDifferFromTheDefaultsAreWrittenAndTheyReadBack)
{
    // With the default bindings nothing differs from the defaults, so nothing is written.
    EXPECT_TRUE(bindingLines(currentBindings()).empty());
    bindKey(Action::WalkLeft, ALLEGRO_KEY_J);
    bindKey(Action::Pause, ALLEGRO_KEY_PAD_PLUS);
    Bindings b = currentBindings();
    // Assigning the chords directly skips bindKey, which lets Fullscreen hold two keys including
    // an Alt chord.
    b[static_cast<int>(Action::Fullscreen)] = {{ALLEGRO_KEY_F12}, {ALLEGRO_KEY_F, true}};
    const BindingLines lines = bindingLines(b);
    // Each written value uses the same text as keysText, so reading it back must give exactly the
    // same bindings.
    EXPECT_EQ(lines, (BindingLines{{"walk_left", "J"}, {"pause", "PAD PLUS"}, {"fullscreen", "F12, ALT+F"}}));
    const BindingsRead read = readBindings(lines);
    EXPECT_EQ(read.bindings, b);
    EXPECT_TRUE(read.problems.empty());
}

TEST_F(ActionsTest, APadPressesTheFirstKeyOfItsActionAndLetsGoOfTheKeyItPressed)
{
    PadReader pad;
    // Under the default bindings a stick pushed left sends LEFT, the first key of WalkLeft.
    EXPECT_EQ(pad.axis(0, 0, -1.0f), (std::vector<KeyChange>{{ALLEGRO_KEY_LEFT, true}}));
    EXPECT_EQ(pad.axis(0, 0, 0.0f), (std::vector<KeyChange>{{ALLEGRO_KEY_LEFT, false}}));

    bindKey(Action::WalkLeft, ALLEGRO_KEY_J);
    bindKey(Action::Fish, ALLEGRO_KEY_F);
    bindKey(Action::Back, ALLEGRO_KEY_Q);
    bindKey(Action::Pause, ALLEGRO_KEY_PAUSE);
    // After the rebinding the same push sends J, because the pad follows the current bindings when
    // it presses.
    EXPECT_EQ(pad.axis(0, 0, -1.0f), (std::vector<KeyChange>{{ALLEGRO_KEY_J, true}}));
    EXPECT_TRUE(pad.holds(ALLEGRO_KEY_J));
    EXPECT_FALSE(pad.holds(ALLEGRO_KEY_LEFT));
    EXPECT_EQ(pad.button(PAD_BUTTON_A, true), (std::vector<KeyChange>{{ALLEGRO_KEY_F, true}}));
    EXPECT_EQ(pad.button(PAD_BUTTON_BACK, true), (std::vector<KeyChange>{{ALLEGRO_KEY_Q, true}}));
    EXPECT_EQ(pad.button(PAD_BUTTON_START, true), (std::vector<KeyChange>{{ALLEGRO_KEY_PAUSE, true}}));

    // Rebound while held: the release is of the key the press sent.
    bindKey(Action::WalkLeft, ALLEGRO_KEY_H);
    // The pad releases J, the key it pressed earlier, and not H, so no key is left stuck down in
    // the game.
    EXPECT_EQ(pad.axis(0, 0, 0.0f), (std::vector<KeyChange>{{ALLEGRO_KEY_J, false}}));
    EXPECT_EQ(pad.axis(0, 0, -1.0f), (std::vector<KeyChange>{{ALLEGRO_KEY_H, true}}));
}

// Whether text holds word with no letter, digit or underscore either side.
bool hasWord(const std::string& text, const std::string& word)
{
    // Letters, digits and underscores all count as part of a word.
    auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // Searching again from one character past each match means every occurrence is checked, not
    // just the first.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && inWord(text[at - 1]);
        const bool after = at + word.size() < text.size() && inWord(text[at + word.size()]);
        // For example, "P" inside "PAUSE" is rejected because an 'A' follows it, while a
        // standalone "P" is accepted.
        if (!before && !after) return true;
    }
    return false;
}

// The key tables people read, in the README and the manual page, name the defaults of every
// action beside its name in the settings file.
TEST(KeyDocuments, TheReadmeAndTheManualPageNameEveryActionsDefaults)
{
    // This test is not part of the fixture, so it resets the bindings itself to read the defaults.
    resetBindings();
    const struct {
        const char* path;
        const char* tableStart;  // the line the key table starts with
        const char* tableEnd;    // and the first line after it begins so
        const char* rowAfter;    // a row of the table is the line after this, or starts with it
        bool nextLine;
        const char* quoteOpen;   // how a row quotes an action's name
        const char* quoteClose;
    } documents[] = {{"README.md", "| keys |", "", "|", false, "`", "`"},
                     {"tools/release/silent-santa.6", ".SH CONTROLS", ".SH", ".TP", true, "(", ")"}};
    for (const auto& doc : documents) {
        // SANTA_SOURCE_DIR comes from the build, so the files are read from the source tree
        // wherever the test runs.
        const std::string text = readFile(std::string(SANTA_SOURCE_DIR) + "/" + doc.path);
        ASSERT_FALSE(text.empty()) << doc.path;
        // README: the lines of its key table; the manual page: the tag line of each entry.
        std::vector<std::string> rows;
        std::istringstream lines(text);
        std::string line;
        bool inTable = false, tagNext = false;
        while (std::getline(lines, line)) {
            if (!inTable) {
                // rfind with position 0 tests whether the line starts with the prefix; the heading
                // line itself is never counted as a row.
                inTable = line.rfind(doc.tableStart, 0) == 0;
                continue;
            }
            // In the README the end marker is the empty string, which every line starts with, so
            // only a truly empty line ends its table; in the manual page the table ends at the
            // next ".SH".
            if (line.rfind(doc.tableEnd, 0) == 0 && (line.empty() || *doc.tableEnd)) break;
            // In the manual page an entry's tag is the line after ".TP"; in the README every line
            // starting with "|" is a row.
            if (tagNext) rows.push_back(line);
            const bool marker = line.rfind(doc.rowAfter, 0) == 0;
            if (marker && !doc.nextLine) rows.push_back(line);
            tagNext = marker && doc.nextLine;
        }
        // Fewer than five rows means the table's start line was not found, or the table was cut
        // short.
        ASSERT_GE(rows.size(), 5u) << doc.path << ": no key table";
        for (const ActionInfo& info : actionTable()) {
            int found = 0;
            for (const std::string& row : rows) {
                // The action's name is quoted, for example `fish` or (fish), so "walk_left" does
                // not also match other text.
                if (row.find(doc.quoteOpen + std::string(info.name) + doc.quoteClose) == std::string::npos)
                    continue;
                ++found;
                for (const KeyChord& key : info.defaults)
                    EXPECT_TRUE(hasWord(row, chordText(key)))
                        << doc.path << ": the row of " << info.name << " does not name "
                        << chordText(key) << "\n" << row;
            }
            // Each action must be named in exactly one row; a missing row or a repeated row both
            // fail.
            EXPECT_EQ(found, 1) << doc.path << ": rows naming " << info.name;
        }
    }
}
