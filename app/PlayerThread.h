#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs calls into the preview player one after the other, in the order they
// were posted, on a thread of its own. Opening a file, closing it and the
// first decode after a seek read the file and wait for the audio device; the
// window's thread posts them here and never waits.
class PlayerThread {
public:
    PlayerThread();
    // Runs what was posted, then ends the thread.
    ~PlayerThread();
    PlayerThread(const PlayerThread&) = delete;
    PlayerThread& operator=(const PlayerThread&) = delete;

    void Post(std::function<void()> call);

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_calls;  // guarded by m_mutex
    bool m_quit = false;                        // guarded by m_mutex
    std::thread m_thread;
};
