/*
 * Turns key events into Santa's held-direction flags, his facing and his animation mode. A
 * direction pressed sets its flag, clears the opposite one and starts the run, but only while he
 * is not holding the fish. The fish key clears every direction and holds the fish up. A release
 * clears one flag or lowers the fish. With no direction held and no fish, he goes idle.
 */
#include "santa/Santa.h"

#include "input/Actions.h"

void _Santa::handleKey(const ALLEGRO_EVENT& event)
{
    // While he feeds, events are dropped before any flag changes, so the flags stay as they were.
    if (feeding) return;
    const bool left = isActionKey(Action::WalkLeft, event);
    const bool right = isActionKey(Action::WalkRight, event);
    const bool up = isActionKey(Action::WalkUp, event);
    const bool down = isActionKey(Action::WalkDown, event);
    const bool fish = isActionKey(Action::Fish, event);
    if (event.type == ALLEGRO_EVENT_KEY_DOWN) {
        const bool free = animMode != SANTA_HOLDING_FISH;
        // A direction pressed cancels the opposite one.
        auto press = [this](bool& held, bool& opposite) {
            held = true;
            opposite = false;
            animMode = SANTA_RUNNING;
        };
        // Each event acts once, checked as right, left, up, down, then fish; holding the fish
        // blocks directions but not the fish key.
        if (right && free) {
            press(keyRight, keyLeft);
            facingLeft = 0;
        } else if (left && free) {
            press(keyLeft, keyRight);
            facingLeft = 1;
        } else if (up && free) {
            press(keyUp, keyDown);
        } else if (down && free) {
            press(keyDown, keyUp);
        } else if (fish) {
            keyLeft = keyRight = keyUp = keyDown = false;
            animMode = SANTA_HOLDING_FISH;
        }
    } else if (event.type == ALLEGRO_EVENT_KEY_UP) {
        // Only the released key's flag clears; e.g. with right and up held, releasing up leaves
        // him running right.
        if (right) keyRight = false;
        else if (left) keyLeft = false;
        else if (up) keyUp = false;
        else if (down) keyDown = false;
        else if (fish) animMode = SANTA_IDLE;
    } else {
        // Events that are not keys leave without the idle check below.
        return;
    }
    if (!keyLeft && !keyRight && !keyUp && !keyDown && animMode != SANTA_HOLDING_FISH)
        animMode = SANTA_IDLE;
}

void _Santa::releaseKeys()
{
    // A feeding Santa hears no keys, so none is held for him.
    if (feeding) return;
    keyLeft = keyRight = keyUp = keyDown = false;
    // Space's release never comes either: he lowers the fish.
    animMode = SANTA_IDLE;
}
