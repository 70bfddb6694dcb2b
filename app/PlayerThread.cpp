/*
 * Runs posted callables in order on a thread the constructor starts: Post queues under the mutex
 * and wakes Run, which runs each call with the lock released, and the destructor's quit flag ends
 * Run only once the queue is empty.
 */
#include "PlayerThread.h"

#include <utility>

PlayerThread::PlayerThread() : m_thread([this] { Run(); }) {}

PlayerThread::~PlayerThread() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void PlayerThread::Post(std::function<void()> call) {
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    m_wake.notify_one();
}

void PlayerThread::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_calls.empty(); });
        if (m_calls.empty()) return;  // asked to quit with nothing left to run
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        lock.unlock();
        call();
        lock.lock();
    }
}
