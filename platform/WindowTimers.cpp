#include "WindowTimers.h"

#include <QTimer>

namespace platform {

WindowTimers::WindowTimers(QObject* owner, Handler onTimer)
    : QObject(owner), m_onTimer(std::move(onTimer)) {}

WindowTimers::~WindowTimers() = default;

void WindowTimers::SetTimer(int id, int intervalMs) {
    auto& timer = m_timers[id];
    if (!timer) {
        // Timers are only stopped, never destroyed, before the window goes:
        // a handler may kill the very timer whose tick it is serving.
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, this, [this, id] {
            if (m_onTimer) m_onTimer(id);
        });
    }
    timer->start(intervalMs < 0 ? 0 : intervalMs);
}

bool WindowTimers::KillTimer(int id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end() || !found->second->isActive()) return false;
    found->second->stop();
    return true;
}

bool WindowTimers::IsTimerActive(int id) const {
    const auto found = m_timers.find(id);
    return found != m_timers.end() && found->second->isActive();
}

}  // namespace platform
