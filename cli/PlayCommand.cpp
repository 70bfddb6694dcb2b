// zorvani-cli play FILE: plays a file through the preview player with a
// position line; space pauses and resumes, q quits. Exits 0 when the file has
// played to its end (or the user quit), 1 when it cannot be played, 130 when
// Ctrl-C, SIGTERM or SIGHUP ended it.

#include <SDL.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CliJob.h"
#include "CommandRegistry.h"
#include "FileNameText.h"
#include "Plavo.h"
#include "PrintPath.h"
#include "StopSignals.h"
#include "TimeCode.h"

namespace {

std::atomic<bool> g_reachedEnd{false};

void OnPlaybackEnd() {
    g_reachedEnd.store(true);
}

// Puts a terminal on standard input into single-key mode for the object's life.
class KeyReader {
public:
    KeyReader() {
        m_terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_terminal) return;
        termios raw = m_saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~KeyReader() {
        if (m_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
    }
    KeyReader(const KeyReader&) = delete;
    KeyReader& operator=(const KeyReader&) = delete;

    // The next key pressed within `waitMs`, or 0. Without a terminal it only waits.
    char NextKey(int waitMs) {
        if (!m_terminal) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            return 0;
        }
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, waitMs) <= 0) return 0;
        char key = 0;
        return read(STDIN_FILENO, &key, 1) == 1 ? key : 0;
    }

private:
    bool m_terminal = false;
    termios m_saved{};
};

int RunPlay(const std::vector<std::string>& args) {
    // Before the file is opened: Ctrl-C, SIGTERM and SIGHUP end the command
    // through its own way out, which gives the terminal back as it was.
    const cli::StopSignals stopSignals;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> files;
    if (!cli::ParseOptions(args, {}, options, files)) return 2;
    if (files.size() != 1) {
        std::fprintf(stderr, "usage: zorvani-cli play FILE\n");
        return 2;
    }
    const std::string& path = files[0];
    // Any file name works, UTF-8 or not.
    const std::wstring widePath = plavo::FileNameToWide(path);
    Plavo_Initialize(&OnPlaybackEnd, nullptr, L"zorvani-cli");
    Plavo_SetFileName(widePath.c_str());
    if (Plavo_Open() == -1) {
        char reason[512] = {};
        Plavo_GetLastError(reason, sizeof reason);
        std::fprintf(stderr, "zorvani-cli play: cannot play '%s': %s\n",
                     cli::PrintablePath(path).c_str(),
                     reason[0] != 0 ? cli::PrintablePath(reason).c_str() : "unknown cause");
        return 1;
    }
    int32_t device = 1;
    Plavo_HasAudioDevice(&device);
    if (device == 0) {
        const char* reason = SDL_GetError();
        std::fprintf(stderr,
                     "zorvani-cli play: warning: no audio device could be opened (%s); playing "
                     "silently in real time\n",
                     reason != nullptr && *reason != 0 ? reason : "no reason given");
    }
    double duration = 0.0;
    Plavo_GetDuration(&duration);

    const bool showLine = isatty(STDOUT_FILENO);
    int result = 0;
    {
        KeyReader keys;
        bool paused = false;
        Plavo_Start();
        while (!g_reachedEnd.load()) {
            if (cli::StopSignals::Raised()) {
                result = 130;
                break;
            }
            const char key = keys.NextKey(100);
            if (key == 'q' || key == 'Q') break;
            if (key == ' ') {
                paused = !paused;
                paused ? Plavo_Pause() : Plavo_Start();
            }
            if (showLine) {
                double position = 0.0;
                Plavo_GetCurrentPosition(&position);
                std::printf("\r%s / %s %s", FormatTimeCode(PlayerSecondsToMs(position)).c_str(),
                            FormatTimeCode(PlayerSecondsToMs(duration)).c_str(),
                            paused ? "paused " : "playing");
                std::fflush(stdout);
            }
        }
    }
    if (showLine) std::printf("\n");
    Plavo_Stop();
    Plavo_Close();
    return result;
}

cli::CommandRegistration reg{"play", "play FILE",
                             "play a file (space pauses, q quits); exit 0 at its end", &RunPlay};

}  // namespace
