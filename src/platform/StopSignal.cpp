#include "platform/StopSignal.h"

#include <atomic>
#include <csignal>

namespace {

// Lock-free, so safe in a handler; exchanged, because two signals may be handled on two
// threads at the same moment, where neither handler would see the other's reset.
std::atomic<int> stopFlag{0};
static_assert(std::atomic<int>::is_always_lock_free);

// A terminal's hang-up (the window that started the game is closed) too.
const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

void onStopSignal(int number)
{
    const bool second = stopFlag.exchange(1) != 0;
    // Every kind goes back to its default at the first: Ctrl+C followed by a desktop's
    // SIGTERM must end a shut-down that hangs, not wait for a second signal of the same kind.
    // sigaction is safe in a handler.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int kind : STOP_SIGNALS) sigaction(kind, &byDefault, nullptr);
    // Blocked while its handler runs, it ends the process as soon as the handler returns.
    if (second) raise(number);
}

}  // namespace

void watchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No kind interrupts the handler of another, so the first always resets them all.
    for (int number : STOP_SIGNALS) sigaddset(&action.sa_mask, number);
    // Restarted calls keep the library's waits undisturbed.
    action.sa_flags = SA_RESTART;
    for (int number : STOP_SIGNALS) sigaction(number, &action, nullptr);
}

bool stopRequested()
{
    return stopFlag.load() != 0;
}
