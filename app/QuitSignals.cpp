#include "QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// Read by the signal handler, so it cannot live in the object.
std::atomic<int> g_writeEnd{-1};

void OnQuitSignal(int signal) {
    const int saved = errno;
    const int fd = g_writeEnd.load();
    const auto number = static_cast<unsigned char>(signal);
    if (fd >= 0) {
        // A full pipe already holds a signal the loop has yet to read.
        const ssize_t written = write(fd, &number, 1);
        static_cast<void>(written);
    }
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    g_writeEnd = m_writeEnd;
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignals::ReadPipe);

    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the loop learns of the signal from the pipe.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kCaught); ++i) sigaction(kCaught[i], &action, &m_previous[i]);
}

QuitSignals::~QuitSignals() {
    if (!m_notifier) return;
    for (size_t i = 0; i < std::size(kCaught); ++i) sigaction(kCaught[i], &m_previous[i], nullptr);
    g_writeEnd = -1;
    m_notifier.reset();
    close(m_readEnd);
    close(m_writeEnd);
}

void QuitSignals::ReadPipe() {
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = read(m_readEnd, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) emit received(numbers[i]);
    }
}
