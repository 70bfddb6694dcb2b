// Inputs that try to reach other files, absurd inputs that would make a job
// run for ever, and inputs that fail while they are read: each is refused or
// failed with its reason, quickly, within bounded memory, and never reads a
// file it names or publishes a shorter file as complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "ByteSource.h"
#include "ChildProcess.h"
#include "Fixtures.h"
#include "FrameScanner.h"
#include "InputFile.h"
#include "JobRunner.h"

extern char** environ;

namespace hardening {
namespace {

using namespace std::chrono_literals;

// Junk is refused in well under 2 s in a Release build; this limit leaves
// room for sanitizer builds on a loaded two-core machine.
constexpr auto kRefusalTimeLimit = 10s;
constexpr uint64_t kFourGiB = uint64_t(4) << 30;

// Watches one file for any opening or reading of it.
class AccessWatch {
public:
    explicit AccessWatch(const std::string& path) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0) inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~AccessWatch() {
        if (m_fd >= 0) close(m_fd);
    }
    bool valid() const { return m_fd >= 0; }
    // True when the file was opened or read since the watch began.
    bool touched() const {
        alignas(inotify_event) char events[4096];
        return read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd = -1;
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of `source` followed by `zeros` bytes of holes (no disk is used).
std::string WithZerosAfter(const std::string& source, const std::string& name, uint64_t zeros) {
    const std::string path = FixturePath(name);
    const auto bytes = source.empty() ? std::vector<uint8_t>{} : ReadBytes(source);
    EXPECT_TRUE(WriteBytes(path, bytes));
    EXPECT_EQ(truncate(path.c_str(), off_t(bytes.size() + zeros)), 0);
    return path;
}

struct ProbeOutcome {
    int result = 1;
    std::string error;
};

ProbeOutcome ProbeWithin(const std::string& input, std::chrono::milliseconds limit) {
    AVConvert engine;
    ProbeOutcome outcome;
    FinishesWithin("probing " + input, limit, [&] {
        engine.m_probePath = input;
        outcome.result = engine.ProbeFile();
        outcome.error = engine.m_probeError;
    });
    return outcome;
}

struct CutOutcome {
    uint8_t status = 0;
    std::string reason;
    std::vector<std::string> files;
};

// A cut of [start, end) of `input`, with the settings of a 128 kbps stereo
// MP3 when the probe refuses the file.
CutOutcome CutWithin(const std::string& input, const std::string& folder,
                     std::chrono::milliseconds limit, double start = 0.5, double end = 1.5,
                     const std::function<void()>& beforeStart = {}) {
    AVConvert engine;
    Probe(engine, input);
    if (beforeStart) beforeStart();
    engine.Start(CutJob{input, folder, start, end, JobEncoding{128000, 44100, 2}});
    CutOutcome outcome;
    EXPECT_TRUE(WaitWithin(engine, limit)) << "the cut of " << input << " hung";
    outcome.status = engine.m_fileStatus[0];
    if (!engine.m_entryReasons.empty()) outcome.reason = engine.m_entryReasons[0];
    outcome.files = FilesIn(folder);
    return outcome;
}

// Inputs whose content names other files: a list, a playlist, a pattern.
// Each is refused with its reason, by the probe and by a cut, and the file
// it names is never opened.
TEST(InputIsolation, AnInputThatNamesOtherFilesIsRefusedAndNeverReadsThem) {
    testsupport::TempDir dir;
    const std::string victim = dir.file("victim.mp3");
    std::filesystem::copy_file(Fixtures().mp3Tagged, victim);
    std::filesystem::copy_file(Fixtures().mp3Tagged, dir.file("frame001.png"));
    const std::string list = "a list of other files, not audio";
    struct Case {
        const char* name;
        std::string content;
        std::string watched;
        std::string reason;  // empty: any reason
    };
    const Case cases[] = {
        {"song.mp3", "ffconcat version 1.0\nfile 'victim.mp3'\n", victim, list},
        {"hls.mp3",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nvictim.mp3\n"
         "#EXT-X-ENDLIST\n",
         victim, list},
        {"plain.m3u", "#EXTM3U\n#EXTINF:2,Victim\n" + victim + "\n", victim, list},
        {"pls.mp3", "[playlist]\nFile1=" + victim + "\nNumberOfEntries=1\n", victim, list},
        // FFmpeg's image sequences read frame001.png for this name.
        {"frame%03d.png", "\x89PNG\r\n\x1a\n", dir.file("frame001.png"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir.file(c.name);
        WriteText(input, c.content);
        AccessWatch watch(c.watched);
        ASSERT_TRUE(watch.valid());

        const ProbeOutcome probe = ProbeWithin(input, kJobTimeLimit);
        EXPECT_LT(probe.result, 0);
        if (!c.reason.empty()) {
            EXPECT_EQ(probe.error, c.reason);
        }
        EXPECT_FALSE(probe.error.empty());

        testsupport::TempDir out;
        const CutOutcome cut = CutWithin(input, out.path().string(), kJobTimeLimit);
        EXPECT_EQ(cut.status, 2) << StatusText(cut.status);
        if (!c.reason.empty()) {
            EXPECT_EQ(cut.reason, input + ": " + c.reason);
        }
        EXPECT_TRUE(cut.files.empty());
        EXPECT_FALSE(watch.touched()) << c.watched << " was opened or read";
    }
}

// Files that would keep a reader busy for minutes or for ever: gigabytes of
// zeros with or without audio before them, a header whose rate turns a few
// kilobytes into weeks of audio, and a pipe with no writer. Probe, cut and join each refuse them
// quickly.
TEST(InputIsolation, AbsurdInputsAreRefusedQuicklyWithTheirReason) {
    struct Case {
        const char* name;
        std::function<std::string()> make;
        std::string reason;  // a part of the probe's reason
    };
    const Case cases[] = {
        {"FourGiBOfZeros", [] { return WithZerosAfter("", "zeros.mp3", kFourGiB); },
         "no audio found in its first 24 MB"},
        {"Mp3ThenFourGiBOfZeros",
         [] { return WithZerosAfter(Fixtures().mp3Tagged, "then-zeros.mp3", kFourGiB); },
         "no audio found in the 24 MB after 00:00:0"},
        {"WavAt1Hz",
         [] {
             const std::string path = FixturePath("1hz.wav");
             EXPECT_TRUE(WriteBytes(path, CraftedWav(1, 2, 1 << 20)));
             return path;
         },
         "a sample rate of 1 Hz"},
        // No writer ever comes: an open that waited for one would never end.
        {"Fifo",
         [] {
             const std::string path = FixturePath("pipe.mp3");
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         "a named pipe, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = c.make();
        const auto started = std::chrono::steady_clock::now();
        const ProbeOutcome probe = ProbeWithin(input, kJobTimeLimit);
        EXPECT_LT(std::chrono::steady_clock::now() - started, kRefusalTimeLimit);
        EXPECT_LT(probe.result, 0);
        EXPECT_NE(probe.error.find(c.reason), std::string::npos) << probe.error;

        testsupport::TempDir out;
        // To past the end: the reading meets what is absurd about the file.
        // The time bound is the probe's; the cut and the join only must not
        // hang (under ThreadSanitizer a refusal takes tens of seconds).
        const CutOutcome cut = CutWithin(input, out.path().string(), kJobTimeLimit, 0.5, 10.0);
        EXPECT_EQ(cut.status, 2) << StatusText(cut.status);
        EXPECT_TRUE(cut.files.empty());

        AVConvert engine;
        const auto& f = Fixtures();
        ASSERT_TRUE(engine.Start(JoinOf(engine, {f.goodJoinA, input}, out.path().string())));
        EXPECT_TRUE(WaitWithin(engine, kJobTimeLimit)) << "the join hung";
        EXPECT_EQ(engine.m_fileStatus[0], 1);
        EXPECT_EQ(engine.m_fileStatus[1], 2) << StatusText(engine.m_fileStatus[1]);
    }
}

// Peak memory (KiB) of `zorvani-cli probe FILE` run as a child.
long ProbePeakKiB(const std::string& input) {
    const std::string program = CliProgram();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("probe"),
                               const_cast<char*>(input.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    return usage.ru_maxrss;
}

// Probing gigabytes of junk after a little audio holds no more than 64 MB
// beyond what probing a small file holds.
TEST(InputIsolation, ProbingGigabytesOfJunkStaysWithinMemoryBound) {
    const long base = ProbePeakKiB(Fixtures().mp3Tagged);
    const long junk =
        ProbePeakKiB(WithZerosAfter(Fixtures().mp3Tagged, "memory-zeros.mp3", kFourGiB));
    ASSERT_GT(base, 0);
    ASSERT_GT(junk, 0);
    EXPECT_LT(junk - base, 64 * 1024) << "base " << base << " KiB, junk " << junk << " KiB";
}

// A read error in the middle of an input fails its entry with the error and
// where it happened; nothing is published as complete.
TEST(InputIsolation, AReadErrorFailsTheEntryWithItsReason) {
    // Ten seconds of 16-bit stereo at 44.1 kHz: 176,400 bytes a second. Its
    // opening reads the first five seconds; the read fails after about seven.
    const std::string input = FixturePath("ten-seconds.wav");
    ASSERT_TRUE(testsupport::MakeTone(input, Tone(10.0)));
    const char* failAfter = "1300000";
    struct Unset {
        ~Unset() { unsetenv("ZORVANI_TEST_READ_ERROR_AFTER"); }
    } unset;
    testsupport::TempDir out;
    const CutOutcome cut = CutWithin(input, out.path().string(), kJobTimeLimit, 0.0, 10.0, [&] {
        setenv("ZORVANI_TEST_READ_ERROR_AFTER", failAfter, 1);
    });
    EXPECT_EQ(cut.status, 2) << StatusText(cut.status);
    // The error comes after seven seconds of audio, and says so.
    EXPECT_EQ(cut.reason.rfind(input + ": read error at 00:00:0", 0), 0u) << cut.reason;
    EXPECT_EQ(cut.reason.find("00:00:00."), std::string::npos) << cut.reason;
    EXPECT_NE(cut.reason.find("input/output error"), std::string::npos) << cut.reason;
    EXPECT_TRUE(cut.files.empty());

    AVConvert engine;
    const auto& f = Fixtures();
    JoinJob join = JoinOf(engine, {f.goodJoinA, input}, out.path().string());
    setenv("ZORVANI_TEST_READ_ERROR_AFTER", failAfter, 1);
    ASSERT_TRUE(engine.Start(std::move(join)));
    ASSERT_TRUE(WaitWithin(engine, kJobTimeLimit));
    EXPECT_EQ(engine.m_fileStatus[1], 2) << StatusText(engine.m_fileStatus[1]);
    ASSERT_GT(engine.m_entryReasons.size(), 1u);
    EXPECT_NE(engine.m_entryReasons[1].find("read error at"), std::string::npos)
        << engine.m_entryReasons[1];
}

// A frame that does not decode is not copied into a lossless cut: the cut is
// re-encoded, and says why.
TEST(InputIsolation, ALosslessCutReencodesWhenACopiedFrameDoesNotDecode) {
    auto bytes = ReadBytes(Fixtures().mp3Tagged);
    mp3::MemorySource source(bytes.data(), bytes.size());
    const mp3::FrameScan scan = mp3::ScanFrames(source);
    ASSERT_GT(scan.frames.size(), 60u);
    // Frame 40 starts near 1.0 s. Its first granule's big_values (bits 64 to
    // 72 of an unprotected MPEG-1 frame) at 511: more than a granule holds.
    const uint64_t at = scan.frames[40].offset;
    bytes[at + 8] = 0xFF;
    bytes[at + 9] |= 0x80;
    const std::string damaged = FixturePath("flipped-frame.mp3");
    ASSERT_TRUE(WriteBytes(damaged, bytes));

    for (const std::string& input : {Fixtures().mp3Tagged, damaged}) {
        SCOPED_TRACE(input);
        testsupport::TempDir out;
        AVConvert engine;
        ASSERT_EQ(Probe(engine, input), 0);
        engine.Start(CutJob{input, out.path().string(), 0.5, 1.5});
        ASSERT_TRUE(WaitWithin(engine, kJobTimeLimit));
        EXPECT_EQ(engine.m_fileStatus[0], 1) << StatusText(engine.m_fileStatus[0]);
        const bool intact = input != damaged;
        EXPECT_EQ(engine.m_lossless.load(), intact);
        EXPECT_EQ(engine.m_reencodeReason.empty(), intact) << engine.m_reencodeReason;
        if (!intact) {
            EXPECT_EQ(engine.m_reencodeReason.rfind("frame at 00:00:01.", 0), 0u)
                << engine.m_reencodeReason;
        }
        const auto files = FilesIn(out.path().string());
        ASSERT_EQ(files.size(), 1u);
        std::string report;
        EXPECT_TRUE(VerifyMp3(engine.m_outputPaths[0], report, 1.0)) << report;
    }
}

}  // namespace
}  // namespace hardening
