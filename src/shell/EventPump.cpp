/*
 * Runs one round of the event loop shared by the main loop and the start screen. It waits briefly,
 * drops stale ticks, keeps window events out of the handler and turns pad events into key events.
 * It composes a frame only when one is due and the queue is empty.
 */
#include "shell/EventPump.h"

#include "input/Controls.h"
#include "shell/Globals.h"
#include "shell/Screen.h"
#include "shell/StaleTicks.h"
#include "shell/System.h"

bool dispatchEvent(const ALLEGRO_EVENT& event, const EventHandler& handle)
{
    if (handleWindowEvent(event)) return false;
    if (isControlEvent(event)) {
        for (const ALLEGRO_EVENT& key : controlKeys(event))
            if (handle(key)) return true;
        return false;
    }
    return handle(event);
}

bool pumpEvents(const EventHandler& handle, void (*compose)())
{
    ALLEGRO_EVENT event;
    if (al_wait_for_event_timed(gSystem->eventQueue, &event, EVENT_WAIT_SECONDS) &&
        !dropStaleTick(event) && dispatchEvent(event, handle))
        return true;
    if ((gSystem->redraw || gSystem->windowChanged) && al_is_event_queue_empty(gSystem->eventQueue)) {
        compose();
        // Only windowChanged is cleared here; redraw stays as compose leaves it.
        gSystem->windowChanged = false;
    }
    return false;
}
