#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace platform {

// The timers of one window, keyed by the ids the window chooses. Every tick
// calls the one handler with the timer's id, on the thread that owns the
// window; ticks keep coming while a modal dialog runs its own event loop.
class WindowTimers : public QObject {
public:
    using Handler = std::function<void(int id)>;

    explicit WindowTimers(QObject* owner, Handler onTimer);
    ~WindowTimers() override;

    // Starts timer `id` with the interval; a running timer with that id is
    // restarted with the new interval.
    void SetTimer(int id, int intervalMs);

    // Stops timer `id`; returns false when no such timer runs. Safe from inside
    // the handler: a stopped timer delivers no further ticks.
    bool KillTimer(int id);

    bool IsTimerActive(int id) const;

private:
    Handler m_onTimer;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace platform
