/*
 * Runs the title screen: timer ticks move the snow and fade the title in, after which a menu of
 * Play, Options and Exit shows, and key events move and confirm the choice. While the Options
 * screen is open it gets the events and is drawn instead; the how-to-play page takes keys first
 * and is drawn over the snow. runStartScreen resets the screen through enterStartScreen, then
 * pumps events until a handler reports the screen done.
 */
#include "shell/StartScreen.h"

#include <algorithm>
#include <string>

#include "audio/SoundMusic.h"
#include "core/Window.h"
#include "effects/SnowflakeSystem.h"
#include "input/Actions.h"
#include "input/Controls.h"
#include "platform/Present.h"
#include "platform/StopSignal.h"
#include "santa/Santa.h"
#include "shell/EventPump.h"
#include "shell/Globals.h"
#include "shell/HowToPlay.h"
#include "shell/OptionsScreen.h"
#include "shell/System.h"
#include "shell/TextColours.h"

namespace {

// The menu shows while the countdown is positive; nothing counts it down on this screen.
constexpr int MENU_SHOWING = 200;

// The title picture's top-left corner.
constexpr float TITLE_X = 133;
constexpr float TITLE_Y = 175;

// The keys, in one small line below the menu, clear of the title and its snow.
constexpr float CONTROLS_Y = 664;
const std::vector<KeyLineEntry> CONTROLS = {
    {Action::WalkLeft, "walk"},   {Action::Fish, "fish"},
    {Action::Back, "title"},      {Action::Pause, "pause"},
    {Action::Fullscreen, "full screen"}, {Action::Mute, "sound"},
    {Action::Help, "how to play"}};

// The fade counts down from 1 by FADE_IN_STEP only while countdown is 0: 1 / 0.005 is 200 ticks,
// about 3.4 s. When it reaches 0 the countdown is set, which both stops the fading and makes
// drawStartScreen show the menu.
void tick()
{
    gSnowflakeSystem->update(gMap);
    if (gSystem->fade > 0 && gSystem->countdown == 0) {
        gSystem->fade -= FADE_IN_STEP;
        if (gSystem->fade <= 0) {
            gSystem->fade = 0;
            gSystem->countdown = MENU_SHOWING;
        }
    }
    gSystem->redraw = true;
}

// The menu's lines, centred one under another; the chosen one (a MenuChoice, or 0 for none)
// is marked.
constexpr float MENU_TOP_Y = 380;
constexpr float MENU_LINE_HEIGHT = 50;
struct MenuLine {
    int choice;
    const char* text;
};
const MenuLine MENU[] = {{MENU_PLAY, "Play"}, {MENU_OPTIONS, "Options"}, {MENU_EXIT, "Exit"}};

// With chosen 0 no line matches, so all show plain; this is how the menu appears under the fade.
void drawMenu(int chosen)
{
    float y = MENU_TOP_Y;
    for (const MenuLine& line : MENU) {
        const bool marked = line.choice == chosen;
        const std::string text = marked ? ">" + std::string(line.text) + "<" : line.text;
        gSystem->drawShadowText(gSystem->fontMain, marked ? TEXT_HIGHLIGHT : TEXT_WHITE, WINDOW_CENTRE_X, y,
                                TEXT_CENTRED, text.c_str());
        y += MENU_LINE_HEIGHT;
    }
}

bool handleOneEvent(const ALLEGRO_EVENT& event, int* result)
{
    switch (event.type) {
    // Checked before the Options screen, so closing the window works even while it is open.
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
        gSystem->running = false;
        *result = -1;
        return true;
    default: break;
    }
    // Open over the title, the Options screen takes the events until it closes.
    if (optionsScreenOpen()) {
        // Losing focus still releases held controls while Options is open.
        if (event.type == ALLEGRO_EVENT_DISPLAY_SWITCH_OUT) releaseControls();
        optionsScreenHandleEvent(event);
        return false;
    }
    switch (event.type) {
    case ALLEGRO_EVENT_TIMER: tick(); return false;
    case ALLEGRO_EVENT_KEY_DOWN:
        // The how-to-play page gets a key first and keeps it when it handles it.
        if (howToPlayHandleKey(event)) return false;
        if (isActionKey(Action::Help, event)) {
            openHowToPlay();
            return false;
        }
        switch (menuKeyOf(event)) {
        // Up and Down stop at the first and last lines instead of wrapping round.
        case MenuKey::Up: menuChoice = std::max(menuChoice - 1, static_cast<int>(MENU_PLAY)); return false;
        case MenuKey::Down: menuChoice = std::min(menuChoice + 1, static_cast<int>(MENU_EXIT)); return false;
        case MenuKey::Confirm:
            if (menuChoice == MENU_PLAY) {
                // The game begins under a full fade, with the music rewound and Santa's fish and
                // lives reset.
                gameState = STATE_PLAYING;
                gSystem->fade = 1;
                gSoundMusic->rewindMusic();
                gSanta->setFish(SANTA_START_FISH);
                gSanta->setLives(SANTA_START_LIVES);
                // Arrows released while the menu showed never reached Santa.
                gSanta->releaseKeys();
                gSoundMusic->resumeMusic();
                *result = 0;
                return true;
            }
            if (menuChoice == MENU_OPTIONS) {
                openOptionsScreen(false);
                return false;
            }
            if (menuChoice == MENU_EXIT) {
                gSystem->running = false;
                *result = -1;
                return true;
            }
            return false;
        default: return false;
        }
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT: releaseControls(); return false;
    default: return false;
    }
}

}  // namespace

bool startScreenHandleEvent(const ALLEGRO_EVENT& event, int* result)
{
    // The pad chooses as the keys do: its events come back as key events.
    return dispatchEvent(event, [result](const ALLEGRO_EVENT& key) {
        return handleOneEvent(key, result);
    });
}

void drawStartScreen()
{
    if (optionsScreenOpen()) {
        drawOptionsScreen();
        return;
    }
    al_clear_to_color(gSystem->shadowColor);
    gSnowflakeSystem->draw();
    if (howToPlayShowing()) {
        drawHowToPlay();
        return;
    }
    al_draw_bitmap(gSystem->title, TITLE_X, TITLE_Y, 0);
    gSystem->drawShadowText(gSystem->fontSmall, TEXT_QUIET, WINDOW_CENTRE_X, CONTROLS_Y,
                            TEXT_CENTRED, keysLine(CONTROLS, false).c_str());

    // These two tests mirror tick: fading while the countdown is 0, the menu once the fade is 0
    // and the countdown set; a choice out of range shows no menu.
    const bool fadingIn = gSystem->fade > 0 && gSystem->countdown == 0;
    const bool menu = gSystem->fade == 0 && gSystem->countdown > 0;
    if (fadingIn) {
        drawMenu(0);
        gSystem->drawFade();
    } else if (menu && menuChoice >= MENU_PLAY && menuChoice <= MENU_EXIT) {
        drawMenu(menuChoice);
    }
}

// The frame goes through the window picture, so targetWindowPicture's transform applies; redraw is
// cleared after presenting until the next tick sets it again.
void composeStartScreenFrame()
{
    presentDrawNowhere();
    gSystem->targetWindowPicture();
    drawStartScreen();
    gSystem->showWindowPicture();
    presentFrame(gWindowDC);
    gSystem->redraw = false;
}

void enterStartScreen()
{
    closeHowToPlay();
    gSystem->fade = 1;
    gSystem->countdown = 0;
    gSanta->dolphinIndex = 0;
    gSystem->running = true;
}

int runStartScreen()
{
    presentSettle();
    al_start_timer(gSystem->timer);
    enterStartScreen();

    // Stays -1 when a stop request ends the loop.
    int result = -1;
    auto handle = [&result](const ALLEGRO_EVENT& event) { return handleOneEvent(event, &result); };
    while (gSystem->running) {
        if (stopRequested()) {
            gSystem->running = false;
            break;
        }
        if (pumpEvents(handle, composeStartScreenFrame)) return result;
    }
    return result;
}
