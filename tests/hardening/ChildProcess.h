#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace hardening {

// A program run as a child process whose output (standard output and error
// together) the test reads while it runs, and which the test may signal or
// kill at any moment. With `fileSizeLimit` >= 0 the child runs under that
// RLIMIT_FSIZE with SIGXFSZ ignored, so that writing past it fails with EFBIG
// the way a full disk fails a write. With `user` >= 0 (which needs root) the
// child runs as that user and group, with no supplementary groups. A child
// still running when the object goes away is killed.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv, long long fileSizeLimit = -1,
                          int user = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Reads output until a complete line satisfies `want` (true) or the
    // output ends or `limit` passes (false).
    bool WaitForLine(const std::function<bool(const std::string&)>& want,
                     std::chrono::milliseconds limit);
    void Signal(int signal);
    // Reads the rest of the output and reaps the child: its exit code, or
    // 128 + the signal that ended it, or -1 when it could not be run. A child
    // still running after `limit` is killed.
    int Finish(std::chrono::milliseconds limit = std::chrono::minutes(2));

    const std::string& output() const { return m_output; }

private:
    // One read of whatever is there within `wait`; false at the end of the
    // output.
    bool ReadSome(std::chrono::milliseconds wait);

    pid_t m_pid = -1;
    int m_pipe = -1;
    std::string m_output;
    size_t m_scanned = 0;  // output up to here has been offered to WaitForLine
    int m_exit = -1;
};

// The zorvani-cli program of the build under test.
std::string CliProgram();

// The last complete line of `output`, without its newline.
std::string LastLine(const std::string& output);

// Percentage of a progress line ("label: 42%"), or -1 for any other line.
int ProgressPercent(const std::string& line);

}  // namespace hardening
