/*
 * Holds the how-to-play card: a flag for whether it shows, its fixed text, and a key table turned
 * into lines from the bindings in force. While the flag is set, howToPlayHandleKey takes every
 * event passed to it and closes the card on back, confirm or help. drawHowToPlay dims the target
 * and draws the title, the text, the key lines and a closing hint.
 */
#include "shell/HowToPlay.h"

#include <string>
#include <vector>

#include "core/Window.h"
#include "input/Actions.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "shell/TextColours.h"

namespace {

// Read through howToPlayShowing by the frame, and by howToPlayHandleKey for the main loop, to
// route keys and drawing to the card.
bool showing = false;

// Over the snow (or the game) the card darkens what is behind it, so every line reads.
constexpr float CARD_DIM = 0.85f;
constexpr float TITLE_Y = 36;
constexpr float TEXT_LEFT = 110;
constexpr float TEXT_TOP = 100;
constexpr float TEXT_LINE = 28;
constexpr float KEYS_HEADING_Y = 336;
constexpr float KEYS_TOP = 378;
constexpr float KEYS_LINE = 30;
// The keys' names end just left of the middle, what they do begins just right of it.
constexpr float KEY_GAP = 20;
constexpr float CLOSE_Y = 668;

// Drawn from TEXT_TOP, one TEXT_LINE apart: the eighth line sits at 100 + 7 × 28 = 296, clear of
// the Keys heading at 336; a ninth would reach 324.
const char* const LINES[] = {
    "Find the two tired dolphins and feed each one a fish from the shore.",
    "Radar: the bar grows as you near the dolphin you seek, full at its shore.",
    "There, face the water and hold out a fish until the dolphin has eaten.",
    "Penguins raise the alarm when they see Santa, or his footprints in the snow.",
    "Heavy snow fades footprints faster; paths and ice keep none. An alarm costs a fish.",
    "The sea is freezing: one step in costs a life. The shadow at Santa's feet",
    "shows the point that must stay on land. Santa slides a little before he stops:",
    "let go early near the water. Pale ice is slippery: there he slides far.",
};

// The keys the card lists, in the table's order; the four walking actions share one line.
struct KeyRow {
    Action action;
    const char* what;
};
// The WalkLeft row stands for all four walking keys, named together by walkKeysText.
const KeyRow KEY_ROWS[] = {
    {Action::WalkLeft, "walk"},       {Action::Fish, "hold out a fish"},
    {Action::Pause, "pause"},         {Action::Back, "back to the title"},
    {Action::Fullscreen, "full screen"}, {Action::Mute, "sound on and off"},
    {Action::Options, "options (paused)"}, {Action::Help, "this card"},
};

}  // namespace

// A row whose action has no key bound yields an empty name and is left out, so the list can be
// shorter than the table.
std::vector<HowToPlayKeys> howToPlayKeyLines()
{
    std::vector<HowToPlayKeys> lines;
    for (const KeyRow& k : KEY_ROWS) {
        const std::string keys = k.action == Action::WalkLeft ? walkKeysText() : keysText(k.action);
        if (!keys.empty()) lines.push_back({keys, k.what});
    }
    return lines;
}

bool howToPlayShowing() { return showing; }
void openHowToPlay() { showing = true; }
void closeHowToPlay() { showing = false; }

bool howToPlayHandleKey(const ALLEGRO_EVENT& keyEvent)
{
    if (!showing) return false;
    // Key-ups and other events still count as taken, so nothing under the card sees them while it
    // shows.
    if (keyEvent.type != ALLEGRO_EVENT_KEY_DOWN) return true;
    const MenuKey menu = menuKeyOf(keyEvent);
    if (menu == MenuKey::Back || menu == MenuKey::Confirm || isActionKey(Action::Help, keyEvent))
        closeHowToPlay();
    return true;
}

void drawHowToPlay()
{
    gSystem->dimWindow(CARD_DIM);
    gSystem->drawOutlinedText(gSystem->fontLarge, TEXT_WHITE, WINDOW_CENTRE_X, TITLE_Y, TEXT_CENTRED,
                              "How to play");
    float y = TEXT_TOP;
    for (const char* line : LINES) {
        gSystem->drawOutlinedText(gSystem->fontSmall, TEXT_WHITE, TEXT_LEFT, y, 0, line);
        y += TEXT_LINE;
    }
    gSystem->drawOutlinedText(gSystem->fontMain, TEXT_WHITE, WINDOW_CENTRE_X, KEYS_HEADING_Y,
                              TEXT_CENTRED, "Keys");
    float ky = KEYS_TOP;
    // At most eight rows, 30 apart from KEYS_TOP, end at 378 + 7 × 30 = 588, above the closing
    // hint at 668.
    for (const HowToPlayKeys& line : howToPlayKeyLines()) {
        gSystem->drawOutlinedText(gSystem->fontSmall, TEXT_HIGHLIGHT, WINDOW_CENTRE_X - KEY_GAP / 2, ky,
                                  TEXT_RIGHT, line.keys.c_str());
        gSystem->drawOutlinedText(gSystem->fontSmall, TEXT_WHITE, WINDOW_CENTRE_X + KEY_GAP / 2, ky, 0,
                                  line.what.c_str());
        ky += KEYS_LINE;
    }
    // The hint names the keys bound to Help and Back, read afresh each frame like the key lines.
    const std::string close = keysLine({{Action::Help, "close"}, {Action::Back, "close"}}, true);
    gSystem->drawOutlinedText(gSystem->fontSmall, TEXT_QUIET, WINDOW_CENTRE_X, CLOSE_Y,
                              TEXT_CENTRED, close.c_str());
}
