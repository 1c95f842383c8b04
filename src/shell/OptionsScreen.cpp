/*
 * Runs the options menu, drawn in place of the game frame while it is open. Up and Down move
 * through fullscreen, the two volumes, one binding per action, reset and back, wrapping at the
 * ends; Left and Right change the chosen volume, Return acts on the row and Back closes. Choosing
 * a key row sets awaiting and holds the window's own keys, so the next key down goes to takeKey to
 * be bound. Each outcome is told in the status line, and all of it lives in one shared state that
 * openOptionsScreen resets.
 */
#include "shell/OptionsScreen.h"

#include <optional>
#include <string>
#include <vector>

#include <allegro5/allegro_primitives.h>

#include "audio/SoundMusic.h"
#include "core/Window.h"
#include "effects/SnowflakeSystem.h"
#include "input/Actions.h"
#include "input/Controls.h"
#include "shell/Globals.h"
#include "shell/Screen.h"
#include "shell/System.h"
#include "shell/TextColours.h"

namespace {

// A key refused is said in the messages' red.
const ALLEGRO_COLOR REFUSED_COLOUR = {1, 0.3f, 0.3f, 1};

constexpr float HEADING_Y = 36;
constexpr float FIRST_ROW_Y = 104;
constexpr float ROW_HEIGHT = 34;
// Labels end 24 px left of the middle and values start 24 px right of it, leaving a 48 px gutter.
constexpr float LABEL_RIGHT_X = WINDOW_CENTRE_X - 24;
constexpr float VALUE_X = WINDOW_CENTRE_X + 24;
constexpr float STATUS_Y = 640;
constexpr float HELP_Y = 680;
// The volume's bar: one box a level.
constexpr float BOX_WIDTH = 14, BOX_GAP = 4, BOX_HEIGHT = 18, BOX_TOP = 5, BAR_OFFSET = 96;

const char* const HEADING_TEXT = "Options";
const char* const HELP_LINE = "Up/Down choose   Left/Right change   Return set   Esc back";

enum class RowKind { Fullscreen, MusicVolume, EffectsVolume, Key, Reset, Back };
struct Row {
    RowKind kind;
    Action action;  // for a Key row
    const char* label;
};

// Built once, on the first call: three fixed rows, then one Key row per entry of actionTable in
// its order, then Reset and Back. Rows without an action carry Action::Count.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = [] {
        std::vector<Row> out = {{RowKind::Fullscreen, Action::Count, "Fullscreen"},
                                {RowKind::MusicVolume, Action::Count, "Music volume"},
                                {RowKind::EffectsVolume, Action::Count, "Effects volume"}};
        for (const ActionInfo& info : actionTable()) out.push_back({RowKind::Key, info.action, info.label});
        out.push_back({RowKind::Reset, Action::Count, "Reset to defaults"});
        out.push_back({RowKind::Back, Action::Count, "Back"});
        return out;
    }();
    return table;
}

struct OptionsState {
    int row = 0;
    bool open = false;
    bool fromPause = false;
    std::optional<Action> awaiting;  // the action whose new key is awaited
    std::string status;
    bool statusRefused = false;
};
OptionsState state;

void say(std::string line, bool refused = false)
{
    state.status = std::move(line);
    state.statusRefused = refused;
    gSystem->redraw = true;
}

// Each step is saved at once; an effects change also plays a sample, so the new level is heard.
void changeVolume(RowKind kind, int by)
{
    if (kind == RowKind::MusicVolume) {
        gSoundMusic->setMusicVolume(gSoundMusic->musicVolume() + by);
    } else {
        gSoundMusic->setEffectsVolume(gSoundMusic->effectsVolume() + by);
        gSoundMusic->playEffectsSample();
    }
    saveSoundVolumes();
}

// Also clears a pending key wait and lets go of the window keys, so they act for the window again
// after closing.
void close()
{
    state.open = false;
    state.awaiting.reset();
    holdWindowKeys(false);
    gSoundMusic->endMusicPreview();
    gSystem->redraw = true;
}

// The key pressed while one is awaited: Escape (or whatever means back) cancels; a key another
// action holds is refused. A pad's press cancels too: it stands for a key of the table (A for
// the fish's), which would bind that key without the player naming it.
void takeKey(const ALLEGRO_EVENT& event)
{
    // Reached only while a key is awaited; the wait ends before anything else, so every path below
    // leaves it over.
    const Action action = *state.awaiting;
    state.awaiting.reset();
    holdWindowKeys(false);
    const char* label = actionInfo(action).label;
    if (isPadKey(event)) {
        say(std::string(label) + ": unchanged (a key is chosen on the keyboard)");
        return;
    }
    // The back key cancels, unless it is already this action's own key: then it goes on to be
    // bound like any other.
    if (menuKeyOf(event) == MenuKey::Back && !isActionKey(action, event)) {
        say(std::string(label) + ": unchanged");
        return;
    }
    const std::optional<Action> holder = bindKey(action, event.keyboard.keycode);
    // A key held by another action is refused, and nothing is saved.
    if (holder && *holder != action) {
        say(keyName(event.keyboard.keycode) + " is held by " + actionInfo(*holder).label + ": not changed",
            true);
        return;
    }
    saveKeyBindings();
    say(std::string(label) + ": " + keysText(action));
}

void confirm()
{
    const Row& row = rows()[state.row];
    switch (row.kind) {
    case RowKind::Fullscreen: switchFullscreen(); break;
    // Return does nothing on a volume row; Left and Right change it.
    case RowKind::MusicVolume:
    case RowKind::EffectsVolume: break;
    case RowKind::Key:
        state.awaiting = row.action;
        // Until the key comes, F11 or M are keys to bind, not the window's.
        holdWindowKeys(true);
        say(std::string("Press a key for ") + row.label + "   (Esc cancels)");
        break;
    // Takes effect and is saved at once, with no question asked.
    case RowKind::Reset:
        resetBindings();
        saveKeyBindings();
        say("Every key is back to its default");
        break;
    case RowKind::Back: close(); break;
    }
}

void tick()
{
    // A paused game's weather stands still: the game is paused, the snow with it.
    if (!state.fromPause) gSnowflakeSystem->update(gMap);
    gSystem->redraw = true;
}

// Returns true only when this key closed the screen; the main loop takes that as its cue to draw
// the paused frame again.
bool handleOne(const ALLEGRO_EVENT& event)
{
    switch (event.type) {
    case ALLEGRO_EVENT_TIMER: tick(); return false;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT: releaseControls(); return false;
    case ALLEGRO_EVENT_KEY_DOWN: break;
    default: return false;
    }
    // While waiting, every key down, arrows and Return included, is taken as the key to bind.
    if (state.awaiting) {
        takeKey(event);
        return false;
    }
    const int count = static_cast<int>(rows().size());
    const RowKind kind = rows()[state.row].kind;
    const bool volume = kind == RowKind::MusicVolume || kind == RowKind::EffectsVolume;
    switch (menuKeyOf(event)) {
    case MenuKey::None: return false;
    // Adding count keeps the sum non-negative: with 10 rows, Up on row 0 gives (0 + 10 − 1) % 10 =
    // 9, the Back row.
    case MenuKey::Up: state.row = (state.row + count - 1) % count; break;
    case MenuKey::Down: state.row = (state.row + 1) % count; break;
    case MenuKey::Left:
        if (volume) changeVolume(kind, -1);
        break;
    case MenuKey::Right:
        if (volume) changeVolume(kind, +1);
        break;
    case MenuKey::Confirm: confirm(); break;
    case MenuKey::Back: close(); break;
    }
    const MenuKey key = menuKeyOf(event);
    // The line Confirm just set, such as the prompt for a key, survives, and any other menu key
    // clears it. A bound key's result returned early above, so it stays until the next menu key.
    if (key != MenuKey::Confirm) state.status.clear();
    gSystem->redraw = true;
    // True once the back key or the Back row has closed the screen.
    return !state.open;
}

void drawVolumeBar(float x, float y, int level, ALLEGRO_COLOR color)
{
    // Every box gets a shadow one pixel larger; boxes below the level are filled and the rest
    // outlined, so level 3 fills boxes 0 to 2.
    for (int i = 0; i < VOLUME_LEVELS; ++i) {
        const float left = x + i * (BOX_WIDTH + BOX_GAP);
        const float top = y + BOX_TOP;
        al_draw_filled_rectangle(left - 1, top - 1, left + BOX_WIDTH + 1, top + BOX_HEIGHT + 1,
                                 gSystem->shadowColor);
        if (i < level) al_draw_filled_rectangle(left, top, left + BOX_WIDTH, top + BOX_HEIGHT, color);
        else al_draw_rectangle(left + 0.5f, top + 0.5f, left + BOX_WIDTH - 0.5f, top + BOX_HEIGHT - 0.5f, color, 1);
    }
}

std::string valueOf(const Row& row)
{
    switch (row.kind) {
    case RowKind::Fullscreen: return gSystem->isFullscreen() ? "On" : "Off";
    case RowKind::MusicVolume: return std::to_string(gSoundMusic->musicVolume());
    case RowKind::EffectsVolume: return std::to_string(gSoundMusic->effectsVolume());
    case RowKind::Key:
        // The row whose key is awaited shows three dots instead of its keys.
        if (state.awaiting == row.action) return "...";
        return keysText(row.action);
    default: return "";
    }
}

}  // namespace

// Starts from a fresh state: the first row, no status and no key awaited.
void openOptionsScreen(bool fromPause)
{
    state = OptionsState();
    state.open = true;
    state.fromPause = fromPause;
    holdWindowKeys(false);
    gSoundMusic->startMusicPreview();
    gSystem->redraw = true;
}

bool optionsScreenOpen()
{
    return state.open;
}

void closeOptionsScreen()
{
    if (state.open) close();
    state = OptionsState();
}

bool optionsScreenHandleEvent(const ALLEGRO_EVENT& event)
{
    return handleOne(event);
}

void drawOptionsScreen()
{
    al_clear_to_color(gSystem->shadowColor);
    gSnowflakeSystem->draw();
    gSystem->drawOutlinedText(gSystem->fontLarge, TEXT_WHITE, WINDOW_CENTRE_X, HEADING_Y, TEXT_CENTRED,
                              HEADING_TEXT);
    for (size_t i = 0; i < rows().size(); ++i) {
        const Row& row = rows()[i];
        const bool chosen = static_cast<int>(i) == state.row;
        const ALLEGRO_COLOR color = chosen ? TEXT_HIGHLIGHT : TEXT_WHITE;
        // Row i stands at 104 + 34 × i, so the fourth row sits at 206.
        const float y = FIRST_ROW_Y + ROW_HEIGHT * i;
        // Reset and Back are centred, with brackets when chosen. The other rows split into a
        // right-aligned label and a left-aligned value.
        const bool single = row.kind == RowKind::Reset || row.kind == RowKind::Back;
        if (single) {
            const std::string text = chosen ? ">" + std::string(row.label) + "<" : row.label;
            gSystem->drawOutlinedText(gSystem->fontSmall, color, WINDOW_CENTRE_X, y, TEXT_CENTRED,
                                      text.c_str());
            continue;
        }
        const std::string label = chosen ? ">" + std::string(row.label) : row.label;
        gSystem->drawOutlinedText(gSystem->fontSmall, color, LABEL_RIGHT_X, y, TEXT_RIGHT,
                                  label.c_str());
        const bool volume = row.kind == RowKind::MusicVolume || row.kind == RowKind::EffectsVolume;
        std::string value = valueOf(row);
        // A chosen volume shows arrows around its number, as < 5 >.
        if (volume && chosen) value = "< " + value + " >";
        gSystem->drawOutlinedText(gSystem->fontSmall, color, VALUE_X, y, 0, value.c_str());
        if (volume) {
            const int level = row.kind == RowKind::MusicVolume ? gSoundMusic->musicVolume()
                                                               : gSoundMusic->effectsVolume();
            drawVolumeBar(VALUE_X + BAR_OFFSET, y, level, color);
        }
    }
    if (!state.status.empty())
        gSystem->drawOutlinedText(gSystem->fontSmall, state.statusRefused ? REFUSED_COLOUR : TEXT_HIGHLIGHT,
                                  WINDOW_CENTRE_X, STATUS_Y, TEXT_CENTRED, state.status.c_str());
    gSystem->drawShadowText(gSystem->fontSmall, TEXT_QUIET, WINDOW_CENTRE_X, HELP_Y, TEXT_CENTRED, HELP_LINE);
}

const char* optionsRowLabel()
{
    return rows()[state.row].label;
}

const char* optionsStatusLine()
{
    return state.status.c_str();
}
