/*
 * Runs a program in a forked child whose standard output and error share one pipe, and lets the
 * test read that pipe while the child runs. ReadSome is the only reader: WaitForLine scans the
 * gathered output for whole lines and reads more only when none match, and Finish drains the pipe
 * to its end before reaping the child. Once Finish has stored m_exit, Signal and the destructor
 * leave the pid alone. The free functions locate the command-line program and parse its output
 * lines.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace hardening {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, long long fileSizeLimit,
                           int user) {
    if (argv.empty()) return;
    // Everything the child needs is prepared before fork(): between fork()
    // and exec() it may only make async-signal-safe calls.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fds[2];
    // O_CLOEXEC keeps both ends out of the program that exec starts; dup2 gives the child fresh
    // descriptors 1 and 2 without that flag, so only those stay open to it.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        const int input = open("/dev/null", O_RDONLY);
        if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(fds[1], STDOUT_FILENO) < 0 ||
            dup2(fds[1], STDERR_FILENO) < 0)
            _exit(126);
        if (fileSizeLimit >= 0) {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        // Supplementary groups and the group are dropped first, because after setuid gives up root
        // the child could no longer change them.
        if (user >= 0 &&
            (setgroups(0, nullptr) != 0 || setgid(gid_t(user)) != 0 || setuid(uid_t(user)) != 0))
            _exit(126);
        execv(args[0], args.data());
        // 127 means execv failed and 126 means the setup before it failed; Finish reports either
        // as the exit code.
        _exit(127);
    }
    // Without this close the parent would hold a write end itself, and read would never see end of
    // file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    m_pid = pid;
    m_pipe = fds[0];
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0 && m_exit < 0) {
        kill(m_pid, SIGKILL);
        Finish();
    }
    if (m_pipe >= 0) close(m_pipe);
}

bool ChildProcess::ReadSome(std::chrono::milliseconds wait) {
    if (m_pipe < 0) return false;
    pollfd fd{m_pipe, POLLIN, 0};
    const int ready = poll(&fd, 1, int(wait.count()));
    // An interrupted poll counts as no data yet, so callers keep waiting; any other error ends the
    // reading.
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char chunk[4096];
    const ssize_t n = read(m_pipe, chunk, sizeof chunk);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    // End of file: the pipe is closed and marked -1, so every later call returns false at once.
    if (n == 0) {
        close(m_pipe);
        m_pipe = -1;
        return false;
    }
    m_output.append(chunk, size_t(n));
    return true;
}

bool ChildProcess::WaitForLine(const std::function<bool(const std::string&)>& want,
                               std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        size_t end;
        // Only whole lines are offered, and m_scanned moves past each one whether or not it
        // matched; a partial last line waits for its newline.
        while ((end = m_output.find('\n', m_scanned)) != std::string::npos) {
            const std::string line = m_output.substr(m_scanned, end - m_scanned);
            m_scanned = end + 1;
            if (want(line)) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Waits at most a second per round so the deadline is checked again.
        if (!ReadSome(std::min(left, std::chrono::milliseconds(1000)))) return false;
    }
}

void ChildProcess::Signal(int signal) {
    if (m_pid > 0 && m_exit < 0) kill(m_pid, signal);
}

int ChildProcess::Finish(std::chrono::milliseconds limit) {
    if (m_pid <= 0) return -1;
    if (m_exit >= 0) return m_exit;
    // A child that hangs is killed, which its exit code then shows.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Past the deadline SIGKILL is sent on each round until the pipe reaches its end.
    while (ReadSome(std::chrono::milliseconds(1000)))
        if (std::chrono::steady_clock::now() > deadline) kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child killed by SIGKILL (9) reports 137.
    m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exit;
}

std::string CliProgram() {
    const char* build = std::getenv("ZORVANI_BINARY_DIR");
    return std::string(build ? build : ".") + "/cli/zorvani-cli";
}

std::string LastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

int ProgressPercent(const std::string& line) {
    if (line.size() < 2 || line.back() != '%') return -1;
    const size_t space = line.find_last_of(' ');
    if (space == std::string::npos) return -1;
    // For "label: 42%" the space is at 6 and the size is 10, so this takes substr(7, 2), "42";
    // signs, decimals and empty numbers fail the check below.
    const std::string number = line.substr(space + 1, line.size() - space - 2);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(number.c_str());
}

}  // namespace hardening
