// preview_stall FILE LENGTH_MS: drives the preview controller over FILE as the
// window does (Play, Pause, Play clip, seeks, Stop) and prints, for each
// command, how long the command itself held the calling thread and the
// longest gap of a 1 ms timer in the second after it: how long the window
// would stall. Of that gap it also prints the time the thread spent ready but
// waiting for a core (the kernel's run-queue delay): on a loaded machine that
// is the machine's share, not the program's. Run with SDL_AUDIODRIVER=dummy
// and QT_QPA_PLATFORM=offscreen. Not a test: bench/RESULTS.md quotes it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "PreviewController.h"

namespace {

// Nanoseconds this thread has spent ready to run but waiting for a core.
long long RunQueueWaitNs() {
    long long running = 0, waiting = 0;
    if (FILE* stats = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(stats, "%lld %lld", &running, &waiting) != 2) waiting = 0;
        std::fclose(stats);
    }
    return waiting;
}

struct Gap {
    double ms = 0.0;
    double waitingMs = 0.0;  // of it, waiting for a core
};

// The longest gap between ticks of a 1 ms timer while events run for `ms`.
Gap LongestGap(int ms) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    long long lastWait = RunQueueWaitNs();
    Gap longest;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const long long wait = RunQueueWaitNs();
        if ((now - last) / 1e6 > longest.ms)
            longest = {(now - last) / 1e6, (wait - lastWait) / 1e6};
        last = now;
        lastWait = wait;
    });
    tick.start(1);
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: preview_stall FILE LENGTH_MS\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    PreviewController preview;
    const int32_t length = std::atoi(argv[2]);
    preview.Load(QString::fromLocal8Bit(argv[1]), length);
    preview.SetStart(length / 2);
    preview.SetEnd(length / 2 + 2000);
    const struct {
        const char* name;
        std::function<void()> command;
    } steps[] = {
        {"nothing (the machine's own)", [] {}},
        {"play (opens the file)", [&] { preview.PlayPause(); }},
        {"pause", [&] { preview.PlayPause(); }},
        {"seek to 3/4", [&] { preview.SeekTo(length / 4 * 3); }},
        {"play clip (middle, 2 s)", [&] { preview.PlayClip(); }},
        {"seek to 1/4", [&] { preview.SeekTo(length / 4); }},
        {"stop (closes the file)", [&] { preview.Stop(); }},
        {"nothing (the machine's own)", [] {}},
    };
    for (const auto& step : steps) {
        QElapsedTimer took;
        took.start();
        step.command();
        const double commandMs = took.nsecsElapsed() / 1e6;
        const Gap gap = LongestGap(1000);
        std::printf(
            "%-28s command %6.2f ms, longest event loop gap after it %6.2f ms (%6.2f ms of "
            "it waiting for a core)\n",
            step.name, commandMs, gap.ms, gap.waitingMs);
    }
    return 0;
}
