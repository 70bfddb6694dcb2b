/*
 * Test helpers that build audio files with the ffmpeg command line and read facts back with
 * ffprobe. RunProgram starts a child with posix_spawnp, optionally captures its standard output
 * and standard error through one pipe, and waits for its exit code. RunFfmpeg adds quiet,
 * non-interactive, overwrite flags on top of it, and MakeRecording, MakeTone and
 * MakeMainAndCommentary compose lavfi source and filter arguments for it. TempDir gives a test a
 * scratch folder, and SourcePath and ReadAll locate and load fixture files.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

// posix_spawnp takes the environment explicitly, so the child inherits this process's environment
// through this declaration.
extern char** environ;

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvani-test-XXXXXX").string();
    // mkdtemp rewrites the six X's in place and needs a writable, NUL-terminated buffer, hence the
    // copy; on failure m_path stays empty and the destructor then removes nothing.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) m_path = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The spawn interface takes non-const char pointers; they point into argv's strings, which
    // outlive the call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        if (pipe(pipeFds) != 0) return -1;
        // Both streams share the write end, so their messages interleave in one string; the child
        // then closes the original pipe descriptors so that only its standard output and standard
        // error hold the pipe.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    }
    // Standard input comes from /dev/null so a child can never wait on the test's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        // The parent must drop its own write end, or read would never see end of file; reading
        // everything before waitpid also keeps a child that fills the pipe from blocking forever.
        close(pipeFds[1]);
        if (rc == 0) {
            char chunk[4096];
            ssize_t n;
            while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0)
                output->append(chunk, size_t(n));
        }
        close(pipeFds[0]);
    }
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child killed by a signal reports -1, like one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunFfmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel",
                                     "error",  "-nostdin",     "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string output;
    // Output is captured only to keep ffmpeg's messages out of the test log, then discarded.
    return RunProgram(argv, &output) == 0;
}

bool MakeRecording(const std::string& path, const std::vector<Stretch>& stretches,
                   const std::vector<std::string>& outputArgs) {
    std::vector<std::string> args;
    std::string graph;
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        // Each stretch is its own lavfi input and is labelled by its index; for {440, 1} and {0,
        // 0.5} the graph becomes
        // "[0][1]concat=n=2:v=0:a=1,aformat=channel_layouts=stereo,volume=0.5", which halves the
        // amplitude.
        args.insert(args.end(),
                    {"-f", "lavfi", "-i",
                     s.frequency > 0 ? "sine=f=" + std::to_string(s.frequency) +
                                           ":r=44100:d=" + std::to_string(s.seconds)
                                     : "anullsrc=r=44100:cl=mono:d=" + std::to_string(s.seconds)});
        graph.append(1, '[').append(std::to_string(i)).append(1, ']');
    }
    graph += "concat=n=" + std::to_string(stretches.size()) +
             ":v=0:a=1,aformat=channel_layouts=stereo,volume=0.5";
    args.insert(args.end(), {"-filter_complex", graph});
    // These options follow the filter graph so they apply to the output file named next.
    args.insert(args.end(), outputArgs.begin(), outputArgs.end());
    args.push_back(path);
    return RunFfmpeg(args);
}

bool MakeTone(const std::string& path, const ToneSpec& spec) {
    std::vector<std::string> args = {"-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=" + std::to_string(spec.frequency) +
                                         ":sample_rate=" + std::to_string(spec.sampleRate) +
                                         ":duration=" + std::to_string(spec.seconds),
                                     "-ac",
                                     std::to_string(spec.channels)};
    args.insert(args.end(), spec.extraOutputArgs.begin(), spec.extraOutputArgs.end());
    args.push_back(path);
    return RunFfmpeg(args);
}

bool MakeMainAndCommentary(const std::string& path, double seconds) {
    const std::string length = ":sample_rate=44100:duration=" + std::to_string(seconds);
    return RunFfmpeg({"-f",
                      "lavfi",
                      "-i",
                      "sine=frequency=440" + length,
                      "-f",
                      "lavfi",
                      "-i",
                      "sine=frequency=880" + length,
                      "-map",
                      "0",
                      "-map",
                      "1",
                      "-ac:a:0",
                      "2",
                      "-ac:a:1",
                      "1",
                      "-c:a",
                      "pcm_s16le",
                      "-disposition:a:0",
                      "default",
                      "-disposition:a:1",
                      "comment",
                      path});
}

std::string FfprobeValue(const std::string& path, const std::string& entry) {
    std::string output;
    // The exit code is ignored; because standard error shares the pipe, a failing probe returns
    // its error text.
    RunProgram({"ffprobe", "-v", "error", "-show_entries", entry, "-of", "default=nw=1:nk=1", path},
               &output);
    // Only trailing whitespace is trimmed, so several values stay separated by inner newlines.
    while (!output.empty() &&
           (output.back() == '\n' || output.back() == '\r' || output.back() == ' '))
        output.pop_back();
    return output;
}

std::string SourcePath(const std::string& relative) {
    const char* root = std::getenv("ZORVANI_SOURCE_DIR");
    // When the variable is unset, the path is relative to the working directory.
    return (std::filesystem::path(root ? root : ".") / relative).string();
}

std::string ReadAll(const std::string& path) {
    // Binary mode avoids newline translation; an unopenable file yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
