/*
 * Checks createDisplayTryingAgain with an injected window maker and an injected wait. While the X
 * server answers, a refused window is asked for again after a wait of DISPLAY_RETRY_SECONDS, up to
 * DISPLAY_ATTEMPTS tries; when the server does not answer, it is asked for only once. The globals
 * below are shared by the case loop and the two injected functions and are reset before each case.
 * The log's retry lines are counted over all cases at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/DisplayStart.h"
#include "support/Files.h"

namespace {

// A window maker that refuses a given number of times, then succeeds.
int refusals = 0;
int tries = 0;
double waited = 0;
// Any non-null pointer serves, since the test only checks whether the result is null.
ALLEGRO_DISPLAY* const A_WINDOW = reinterpret_cast<ALLEGRO_DISPLAY*>(0x1);

// Refuses the first `refusals` calls and succeeds from then on: with refusals 2, calls 1 and 2
// return null and call 3 returns A_WINDOW.
ALLEGRO_DISPLAY* refusingCreate(int, int)
{
    ++tries;
    return tries > refusals ? A_WINDOW : nullptr;
}

// Sums the waits instead of sleeping, so the test runs at once and can check their total.
void countWait(double seconds) { waited += seconds; }

struct RetryCase {
    const char* what;
    int refusals;
    bool serverAnswers;
    int tries;             // how often the window is asked for
    bool made;
};

const RetryCase CASES[] = {
    {"made at once", 0, true, 1, true},
    {"refused once, made on the second try", 1, true, 2, true},
    {"refused twice, made on the last try", 2, true, 3, true},
    {"refused every time: given up after the last try", 5, true, DISPLAY_ATTEMPTS, false},
    {"no X server: not tried again", 5, false, 1, false},
};

TEST(DisplayStart, AWindowRefusedWhileTheServerAnswersIsTriedAgain)
{
    const char* const real = std::getenv("DISPLAY");
    // The cases that retry need a real, answering server in DISPLAY.
    ASSERT_TRUE(real && displayServerAnswers()) << "the tests run under an X server";
    const std::string display = real;
    testsupport::TempWorkFolder folder("display-start");  // the log lines go there
    int retriesSaid = 0;
    for (const RetryCase& c : CASES) {
        SCOPED_TRACE(c.what);
        refusals = c.refusals;
        tries = 0;
        waited = 0;
        // A display number nobody serves: the server does not answer.
        setenv("DISPLAY", c.serverAnswers ? display.c_str() : ":4095", 1);
        ALLEGRO_DISPLAY* const got = createDisplayTryingAgain(640, 360, refusingCreate, countWait);
        // Restored straight after the call, so the rest of the process sees the real display
        // again.
        setenv("DISPLAY", display.c_str(), 1);
        EXPECT_EQ(got != nullptr, c.made);
        EXPECT_EQ(tries, c.tries);
        // There is one wait between each pair of tries and none after the last, so three tries
        // wait twice.
        EXPECT_DOUBLE_EQ(waited, (c.tries - 1) * DISPLAY_RETRY_SECONDS);
        retriesSaid += c.tries - 1;
    }
    int said = 0;
    for (const std::string& line : folder.logLines())
        said += line == "Log:  The window could not be made; trying again";
    EXPECT_EQ(said, retriesSaid) << "one log line for each try followed by another";
}

}  // namespace
