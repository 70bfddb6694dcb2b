#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <vector>

#include "platform/WindowTimers.h"

using namespace platform;

namespace {

// Runs the event loop until `done` holds or the time runs out.
template <class Pred>
bool PumpUntil(Pred done, int timeoutMs = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

TEST(WindowTimers, EachTickReportsItsOwnId) {
    QObject window;
    std::vector<int> ticks;
    WindowTimers timers(&window, [&](int id) { ticks.push_back(id); });
    timers.SetTimer(1, 5);
    timers.SetTimer(200, 5);
    ASSERT_TRUE(PumpUntil([&] {
        return std::count(ticks.begin(), ticks.end(), 1) >= 2 &&
               std::count(ticks.begin(), ticks.end(), 200) >= 2;
    }));
    for (int id : ticks) EXPECT_TRUE(id == 1 || id == 200) << id;
}

TEST(WindowTimers, KillFromInsideTheHandlerStopsFurtherTicks) {
    QObject window;
    int ticks = 0;
    WindowTimers* self = nullptr;
    WindowTimers timers(&window, [&](int id) {
        ++ticks;
        EXPECT_TRUE(self->KillTimer(id));
    });
    self = &timers;
    timers.SetTimer(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return ticks > 0; }));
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
    timers.SetTimer(1, 1);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    timers.KillTimer(1);
    timers.SetTimer(1, 1);  // a killed id can be set again
    const int before = ticks;
    EXPECT_TRUE(PumpUntil([&] { return ticks > before; }));
}
