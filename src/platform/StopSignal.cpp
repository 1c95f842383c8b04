#include "platform/StopSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopFlag = 0;

const int kStopSignals[] = {SIGINT, SIGTERM};

void onStopSignal(int)
{
    stopFlag = 1;
    // Both kinds go back to their default at the first: Ctrl+C followed by a desktop's
    // SIGTERM must end a shut-down that hangs, not wait for a second signal of the same kind.
    // sigaction is safe in a handler.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int number : kStopSignals) sigaction(number, &byDefault, nullptr);
}

}  // namespace

void watchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Neither kind interrupts the handler of the other, so the first always resets both.
    for (int number : kStopSignals) sigaddset(&action.sa_mask, number);
    // Restarted calls keep the library's waits undisturbed.
    action.sa_flags = SA_RESTART;
    for (int number : kStopSignals) sigaction(number, &action, nullptr);
}

bool stopRequested()
{
    return stopFlag != 0;
}
