/*
 * Decides for each timer event whether it is too late to run, and counts the dropped ones until a
 * log line reports them.
 */
#include "shell/StaleTicks.h"

#include <string>

#include "core/Log.h"

namespace {

int droppedInThisStall = 0;

}  // namespace

bool dropStaleTick(const ALLEGRO_EVENT& event)
{
    if (event.type != ALLEGRO_EVENT_TIMER) return false;
    const double late = (al_get_time() - event.any.timestamp) + event.timer.error;
    if (late > STALE_TICK_SECONDS) {
        ++droppedInThisStall;
        return true;
    }
    // The first timely tick after drops logs the count once and resets it.
    if (droppedInThisStall > 0) {
        const std::string line = "The game was held up: " + std::to_string(droppedInThisStall) +
                                 " late ticks were dropped";
        writeLog(line.c_str(), 0);
        droppedInThisStall = 0;
    }
    return false;
}
