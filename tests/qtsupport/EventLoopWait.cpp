/*
 * Waits by polling a condition while processing Qt events, so timers and signals keep firing. Pump
 * uses a condition that never holds, just to run events for a while.
 */
#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // A last check at timeout counts a condition met during the final pass.
        if (clock.elapsed() > timeoutMs) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void Pump(int ms) {
    WaitUntil([] { return false; }, ms);
}
