/*
 * Installs a handler on SIGINT, SIGTERM and SIGHUP that only records which signal arrived, and
 * ignores SIGXFSZ and SIGPIPE, keeping each previous disposition for the destructor to put back.
 * Raised reads the recorded signal, which stays set until the next constructor clears it.
 */
#include "StopSignals.h"

namespace cli {

namespace {

// Written by the signal handler, so it cannot live in an object.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    // A signal left over from an earlier instance's lifetime must not count as a stop for this
    // one.
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCaught); ++i)
        sigaction(kCaught[i], &action, &m_previousCaught[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < std::size(kIgnored); ++i)
        sigaction(kIgnored[i], &ignore, &m_previousIgnored[i]);
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < std::size(kCaught); ++i)
        sigaction(kCaught[i], &m_previousCaught[i], nullptr);
    for (size_t i = 0; i < std::size(kIgnored); ++i)
        sigaction(kIgnored[i], &m_previousIgnored[i], nullptr);
}

bool StopSignals::Raised() {
    return g_stopSignal != 0;
}

}  // namespace cli
