#pragma once

#include <csignal>
#include <iterator>

namespace cli {

// While the object lives, Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal
// went away) only ask the running job to stop, so that it ends the way the
// Stop button ends it: the file is finished and published, nothing is left
// half-written. A file-size limit (SIGXFSZ) and a closed output pipe
// (SIGPIPE) become write errors the job reports instead of deaths.
// The previous dispositions come back at the end.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once one of the stop signals arrived.
    static bool Raised();

private:
    static constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
    static constexpr int kIgnored[] = {SIGXFSZ, SIGPIPE};
    struct sigaction m_previousCaught[std::size(kCaught)]{};
    struct sigaction m_previousIgnored[std::size(kIgnored)]{};
};

}  // namespace cli
