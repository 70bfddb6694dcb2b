/*
 * Tests of the library's end-of-playback callback. Plavo_Initialize registers CountEnd, which
 * counts each end in g_ends and then runs whatever reaction the test put in g_reaction. Because
 * the callback arrives on the library's own thread, each test opens a fixture file, starts
 * playback and polls with WaitFor. The checks cover: the end fires once and only after the audio
 * has played; damaged files still end; stopping or seeking away first suppresses the end; and Stop
 * and Close, called from or alongside the callback, return without deadlock. MustReturn acts as a
 * watchdog and MessageThread as a window's message queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "Plavo.h"
#include "PlayerFixtures.h"

using namespace plavotest;

namespace {

// Atomic because the library's thread writes these and the test thread reads them.
std::atomic<int> g_ends{0};
// A plain function pointer so it can be swapped atomically; null means the end is only counted.
std::atomic<void (*)()> g_reaction{nullptr};

void CountEnd() {
    g_ends.fetch_add(1);
    if (auto reaction = g_reaction.load()) reaction();
}

class EndCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetFixtures();
        // Reset before registering, so nothing left from an earlier test is counted.
        g_ends = 0;
        g_reaction = nullptr;
        Plavo_Initialize(&CountEnd, nullptr, L"zorvanitest");
    }
    void TearDown() override {
        // Closes any open file, then initialises again with null in place of CountEnd so later
        // ends do not reach this fixture's counters.
        Plavo_Close();
        Plavo_Initialize(nullptr, nullptr, nullptr);
        g_reaction = nullptr;
    }
};

// Runs `work` on another thread; a call that has not returned in time is a
// deadlock, reported without hanging the whole test program.
void MustReturn(const char* what, const std::function<void()>& work) {
    // Shared ownership keeps the promise alive for the detached thread after MustReturn has
    // returned.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([work, done] {
        work();
        done->set_value();
    }).detach();
    // _Exit ends the process at once, without destructors or a join, because the stuck thread
    // would block either.
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not return: deadlock\n", what);
        std::_Exit(1);
    }
}

// The window's side: a thread with a message queue, as a posted WM_USER+1.
class MessageThread {
public:
    // m_thread is declared last, so the mutex, condition and queue are constructed before the
    // thread starts Loop.
    MessageThread() : m_thread([this] { Loop(); }) {}
    ~MessageThread() {
        // An empty function is the stop message; Loop returns on it after running every earlier
        // message, so the join cannot hang.
        Post(nullptr);
        m_thread.join();
    }
    void Post(std::function<void()> message) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(message));
        m_wake.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> message;
            {
                std::unique_lock lock(m_mutex);
                // The predicate covers spurious wakeups and messages posted before Loop began
                // waiting.
                m_wake.wait(lock, [this] { return !m_queue.empty(); });
                message = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (!message) return;
            message();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::thread m_thread;
};

TEST_F(EndCallbackTest, FiresOnceWhenTheLastAudioHasPlayed) {
    ASSERT_NE(OpenFile(GetFixtures().wav), -1);
    double duration = 0;
    Plavo_GetDuration(&duration);
    const auto started = std::chrono::steady_clock::now();
    Plavo_Start();
    // The wait must cover the whole file's playing time before the callback can fire.
    ASSERT_TRUE(WaitFor([] { return g_ends.load() > 0; }, std::chrono::seconds(5)));
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The end may come at most 50 ms before the file's length has passed.
    EXPECT_GT(took, duration - 0.05) << "fired before the end was heard";
    EXPECT_LT(took, duration + 1.0);
    float fraction = 0;
    Plavo_GetPos(&fraction);
    EXPECT_NEAR(fraction, 1.0f, 0.02f);
    // The extra 300 ms would catch a second firing for the same end.
    SleepMs(300);
    EXPECT_EQ(g_ends.load(), 1);

    // After the end, Start plays the file again from its start: the first
    // position heard lies near the start, however slowly the machine runs.
    Plavo_Start();
    double first = 0.0;
    ASSERT_TRUE(WaitFor(
        [&] {
            // CurrentSeconds stays at zero until the first position is heard.
            first = CurrentSeconds();
            return first > 0.0;
        },
        std::chrono::seconds(5)));
    EXPECT_LT(first, duration / 2);
}

// Damage inside a file is skipped over; playback still reaches an end.
TEST_F(EndCallbackTest, DamagedFilesStillReachTheirEnd) {
    testsupport::TempDir dir;
    std::ifstream in(GetFixtures().mp3, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string scrambled = whole;
    // Bytes from one third to one half of the file are overwritten with a fixed pattern.
    for (size_t i = whole.size() / 3; i < whole.size() / 2; ++i)
        scrambled[i] = static_cast<char>(i * 7919 % 251);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"scrambled middle", scrambled},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file("damaged.mp3");
        // The same name is reused; trunc replaces the previous case's bytes, and the temporary
        // stream flushes at the end of the statement.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        // Reset for each case, since exactly one end is expected per file.
        g_ends = 0;
        ASSERT_NE(OpenFile(path), -1);
        Plavo_Start();
        EXPECT_TRUE(WaitFor([] { return g_ends.load() == 1; }, std::chrono::seconds(5)));
        // Closed between cases so the next OpenFile starts without a session.
        Plavo_Close();
    }
}

TEST_F(EndCallbackTest, NoEndWhenStoppedOrSeekedAwayBeforeIt) {
    ASSERT_NE(OpenFile(GetFixtures().wav), -1);
    double duration = 0;
    Plavo_GetDuration(&duration);
    // Playback starts 0.25 s before the end. After 100 ms it seeks back to 0.1 s and is then
    // stopped. It is then paused and moved 0.1 s from the end, and each 300 ms wait is longer than
    // the audio that remains.
    Plavo_SetCurrentPosition(duration - 0.25);
    Plavo_Start();
    SleepMs(100);
    Plavo_SetCurrentPosition(0.1);
    SleepMs(300);
    Plavo_Stop();
    SleepMs(200);
    Plavo_Pause();
    Plavo_SetCurrentPosition(duration - 0.1);
    SleepMs(300);
    EXPECT_EQ(g_ends.load(), 0);
}

TEST_F(EndCallbackTest, PostedHandlerStopsAndClosesWithoutDeadlock) {
    // Statics because the reaction is a captureless lambda stored as a function pointer, which can
    // reach only statics and globals.
    static MessageThread* window = nullptr;
    static std::atomic<int> handled{0};
    MessageThread thread;
    window = &thread;
    handled = 0;
    // The reaction posts rather than calls, so Stop and Close run on the message thread, as a
    // window handling a posted message would.
    g_reaction = [] {
        window->Post([] {
            Plavo_Stop();
            Plavo_Close();
            handled.fetch_add(1);
        });
    };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(OpenFile(GetFixtures().wav), -1);
        Plavo_SetCurrentPosition(0.85);
        Plavo_Start();
        ASSERT_TRUE(WaitFor([&] { return handled.load() == round; }, std::chrono::seconds(5)));
        // Plavo_GetDuration returns -1 once no file is open.
        EXPECT_EQ(Plavo_GetDuration(nullptr), -1) << "the handler closed the file";
    }
    // Three rounds, each with one end.
    EXPECT_EQ(g_ends.load(), 3);
}

// A handler that calls back in synchronously, on the library's own thread.
TEST_F(EndCallbackTest, SynchronousStopAndCloseInsideTheCallback) {
    static std::atomic<bool> closed{false};
    closed = false;
    g_reaction = [] {
        // Stop and Close re-enter the library from inside its own callback.
        Plavo_Stop();
        Plavo_Close();
        closed = true;
    };
    ASSERT_NE(OpenFile(GetFixtures().wav), -1);
    Plavo_SetCurrentPosition(0.9);
    Plavo_Start();
    ASSERT_TRUE(WaitFor([] { return closed.load(); }, std::chrono::seconds(5)));
    // Cleared before reopening, so an end of the second file would only be counted.
    g_reaction = nullptr;
    ASSERT_NE(OpenFile(GetFixtures().mp3), -1);
    Plavo_Start();
    // Playback must still work after the library was closed from inside its callback.
    EXPECT_TRUE(WaitFor([] { return CurrentSeconds() > 0.1; }, std::chrono::seconds(2)));
}

// Close is called while the library's thread is inside the end callback: once
// while the callback calls into the library, once while it waits for the very
// thread that closes (a message sent synchronously to a busy window).
TEST_F(EndCallbackTest, CloseNeverWaitsForTheCallback) {
    static std::atomic<bool> entered{false}, left{false};
    static std::promise<void>* windowFree = nullptr;
    struct Case {
        const char* name;
        void (*reaction)();
    };
    const std::vector<Case> cases = {
        {"callback calls in",
         [] {
             entered = true;
             SleepMs(100);
             Plavo_GetPos(nullptr);
             Plavo_Stop();
             left = true;
         }},
        {"callback waits for the closing thread",
         [] {
             entered = true;
             // Blocks the library's thread until the test thread sets the promise after Close has
             // returned; if Close waited for the callback, MustReturn would report the deadlock.
             windowFree->get_future().wait();
             left = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<void> free;
        windowFree = &free;
        entered = left = false;
        g_reaction = c.reaction;
        ASSERT_NE(OpenFile(GetFixtures().wav), -1);
        Plavo_SetCurrentPosition(0.9);
        Plavo_Start();
        // Close is called only once the library's thread is inside the callback.
        ASSERT_TRUE(WaitFor([] { return entered.load(); }, std::chrono::seconds(5)));
        MustReturn("Plavo_Close", [] { Plavo_Close(); });
        // Releases the second case's callback after Close has returned.
        free.set_value();
        ASSERT_TRUE(WaitFor([] { return left.load(); }, std::chrono::seconds(5)));
    }
    // One end for each of the two cases.
    EXPECT_EQ(g_ends.load(), 2);
    SleepMs(50);  // the detached thread releases its session after the callback
}

}  // namespace
