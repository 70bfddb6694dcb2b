/*
 * Tests for WindowTimers, which runs several timers for one QObject and calls a single handler
 * with the id of whichever timer fired. WaitUntil and Pump turn the event loop so ticks can
 * arrive, each wait bounded by kTimeoutMs. The checks cover separate ids, KillTimer from inside
 * the handler, and setting an id again.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <vector>

#include "EventLoopWait.h"
#include "WindowTimers.h"

using namespace platform;

namespace {

// Long enough for a few ticks of a short timer on a loaded machine.
constexpr int kTimeoutMs = 2000;

}  // namespace

TEST(WindowTimers, EachTickReportsItsOwnId) {
    QObject window;
    std::vector<int> ticks;
    WindowTimers timers(&window, [&](int id) { ticks.push_back(id); });
    timers.SetTimer(1, 5);
    timers.SetTimer(200, 5);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return std::count(ticks.begin(), ticks.end(), 1) >= 2 &&
                   std::count(ticks.begin(), ticks.end(), 200) >= 2;
        },
        kTimeoutMs));
    for (int id : ticks) EXPECT_TRUE(id == 1 || id == 200) << id;
}

TEST(WindowTimers, KillFromInsideTheHandlerStopsFurtherTicks) {
    QObject window;
    int ticks = 0;
    // Set after construction, because the handler needs the very object it is passed to.
    WindowTimers* self = nullptr;
    WindowTimers timers(&window, [&](int id) {
        ++ticks;
        EXPECT_TRUE(self->KillTimer(id));
    });
    self = &timers;
    timers.SetTimer(1, 1);
    ASSERT_TRUE(WaitUntil([&] { return ticks > 0; }, kTimeoutMs));
    // After the first tick, 50 ms gives a 1 ms timer many chances to fire again if the kill had
    // not taken effect.
    Pump(50);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timers.IsTimerActive(1));
    EXPECT_FALSE(timers.KillTimer(1));
    EXPECT_FALSE(timers.KillTimer(42));  // never set
}

TEST(WindowTimers, SettingAnIdAgainReplacesItsInterval) {
    QObject window;
    int ticks = 0;
    WindowTimers timers(&window, [&](int) { ++ticks; });
    timers.SetTimer(1, 60000);
    // Setting the same id again replaces the 60-second interval, so three ticks can arrive within
    // the timeout.
    timers.SetTimer(1, 1);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 3; }, kTimeoutMs));
    timers.KillTimer(1);
    timers.SetTimer(1, 1);  // a killed id can be set again
    const int before = ticks;
    EXPECT_TRUE(WaitUntil([&] { return ticks > before; }, kTimeoutMs));
}
