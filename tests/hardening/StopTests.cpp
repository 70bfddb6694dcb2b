// A stop may come at any moment: before the first packet, anywhere in the
// read loop, just before the end, while the encoder is drained. Whenever it
// comes, the worker ends soon, the statuses follow the contract (entries done
// before the stop are completed, the stopped one and the rest stay pending)
// and every file written is a finished MP3 with an honest header.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "ChildProcess.h"
#include "Fixtures.h"
#include "JobRunner.h"
#include "TestSupport.h"
#include "TimeCode.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// After a stop the worker finishes the file it is writing and ends; a long
// cut must not run on to its end.
constexpr auto kStopLimit = 20s;

// When to stop: at a point of the progress (entry and percentage reached),
// or after a share of the time the same job takes when it is not stopped.
struct StopPoint {
    int entry = 0;
    int percent = -2;          // -2: as the job starts
    double timeFraction = -1;  // used instead of the progress when >= 0
};

std::string Describe(const StopPoint& p) {
    if (p.timeFraction >= 0) return "after " + std::to_string(p.timeFraction) + " of the run";
    if (p.percent == -2) return "at the start";
    return "at entry " + std::to_string(p.entry) + ", " + std::to_string(p.percent) + "%";
}

void PrintTo(const StopPoint& p, std::ostream* os) {
    *os << Describe(p);
}

// Spins until the stop point is reached (or the worker ended), then stops.
// Returns the time from the stop request to the end of the worker.
Clock::duration StopAt(AVConvert& engine, const StopPoint& point, Clock::duration fullRun,
                       Clock::time_point started) {
    if (point.timeFraction >= 0) {
        std::this_thread::sleep_until(
            started + std::chrono::duration_cast<Clock::duration>(fullRun * point.timeFraction));
    } else if (point.percent > -2) {
        while (engine.IsWorkerRunning() &&
               !(engine.m_currentIndex > point.entry ||
                 (engine.m_currentIndex == point.entry && engine.m_percent >= point.percent)))
            std::this_thread::yield();
    }
    const auto stopAt = Clock::now();
    engine.m_stopRequested = true;
    EXPECT_TRUE(WaitWithin(engine, kStopLimit)) << "the worker did not end after the stop";
    return Clock::now() - stopAt;
}

class StopFixture : public ::testing::TestWithParam<StopPoint> {
protected:
    static void SetUpTestSuite() {
        s_folder = new testsupport::TempDir;
        s_cutInput = s_folder->file("long.wav");
        ASSERT_TRUE(testsupport::MakeTone(s_cutInput, Tone(8.0)));
        // Inputs of different rates and channel counts, as a join gets them.
        const int rates[3] = {22050, 48000, 44100};
        const int channels[3] = {1, 2, 1};
        for (int i = 0; i < 3; ++i) {
            s_joinInputs[i] = s_folder->file("part" + std::to_string(i) + ".wav");
            ASSERT_TRUE(testsupport::MakeTone(s_joinInputs[i], Tone(2.0, rates[i], channels[i])));
        }
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }

    // Whatever the stop left: every file in the folder is a finished MP3.
    void ExpectHonestOutputs(const std::string& folder) {
        for (const auto& name : FilesIn(folder)) {
            std::string report;
            EXPECT_TRUE(VerifyMp3(folder + "/" + name, report)) << name << ":\n" << report;
            const auto decoded = testsupport::DecodeAudioFile(folder + "/" + name);
            EXPECT_TRUE(decoded.ok) << decoded.error;
        }
    }

    static testsupport::TempDir* s_folder;
    static std::string s_cutInput;
    static std::string s_joinInputs[3];
    testsupport::TempDir m_out;
};

testsupport::TempDir* StopFixture::s_folder = nullptr;
std::string StopFixture::s_cutInput;
std::string StopFixture::s_joinInputs[3];

Clock::duration TimeOfFullCut(const std::string& input) {
    static Clock::duration measured{};
    if (measured.count() == 0) {
        testsupport::TempDir out;
        AVConvert engine;
        Probe(engine, input);
        const auto start = Clock::now();
        engine.Start(CutJob{input, out.path().string(), 1.0, 7.0});
        WaitWithin(engine, kJobTimeLimit);
        measured = Clock::now() - start;
    }
    return measured;
}

using StopDuringCut = StopFixture;

TEST_P(StopDuringCut, LeavesAFinishedFileAndAPendingEntry) {
    const StopPoint point = GetParam();
    SCOPED_TRACE(Describe(point));
    const auto fullRun = TimeOfFullCut(s_cutInput);
    AVConvert engine;
    ASSERT_EQ(Probe(engine, s_cutInput), 0);
    const auto started = Clock::now();
    engine.Start(CutJob{s_cutInput, m_out.path().string(), 1.0, 7.0});
    // The earliest stop a user can give: right as the job starts.
    if (point.percent == -2 && point.timeFraction < 0) engine.m_stopRequested = true;
    StopAt(engine, point, fullRun, started);

    const uint8_t status = engine.m_fileStatus[0];
    const auto files = FilesIn(m_out.path().string());
    if (status == 1) {
        // The stop came after the entry was done: a complete cut.
        EXPECT_EQ(engine.m_currentIndex, 1);
        std::string report;
        EXPECT_TRUE(VerifyMp3(engine.m_outputPaths[0], report, 6.0)) << report;
    } else {
        EXPECT_EQ(status, 0xFF) << StatusText(status);
        EXPECT_LE(files.size(), 1u);
        if (!files.empty()) {
            const auto decoded =
                testsupport::DecodeAudioFile(m_out.path().string() + "/" + files[0]);
            EXPECT_LE(decoded.seconds(), 6.0 + 0.001);
        }
    }
    ExpectHonestOutputs(m_out.path().string());
}

INSTANTIATE_TEST_SUITE_P(Points, StopDuringCut,
                         ::testing::Values(StopPoint{0, -2}, StopPoint{0, -1}, StopPoint{0, 0},
                                           StopPoint{0, 1}, StopPoint{0, 50}, StopPoint{0, 98},
                                           StopPoint{0, 99}, StopPoint{0, 0, 0.5},
                                           StopPoint{0, 0, 0.9}, StopPoint{0, 0, 0.97},
                                           StopPoint{0, 0, 1.0}, StopPoint{0, 0, 1.05}),
                         [](const auto& info) { return "Point" + std::to_string(info.index); });

using StopDuringJoin = StopFixture;

TEST_P(StopDuringJoin, KeepsWhatWasJoinedInAFinishedFile) {
    const StopPoint point = GetParam();
    SCOPED_TRACE(Describe(point));
    AVConvert engine;
    ASSERT_TRUE(engine.Start(JoinOf(engine, {s_joinInputs[0], s_joinInputs[1], s_joinInputs[2]},
                                    m_out.path().string())));
    if (point.percent == -2) engine.m_stopRequested = true;
    StopAt(engine, point, {}, Clock::now());

    // Completed entries form a prefix; after them at most one entry was
    // stopped, and the rest were never reached.
    int completed = 0;
    while (completed < 3 && engine.m_fileStatus[size_t(completed)] == 1) ++completed;
    for (int i = completed; i < 3; ++i)
        EXPECT_EQ(engine.m_fileStatus[size_t(i)], 0xFF) << "entry " << i;
    // The worker ends at the stopped entry, or at the start of the next one.
    if (completed < 3) {
        EXPECT_GE(engine.m_currentIndex, completed);
        EXPECT_LE(engine.m_currentIndex, completed + 1);
    }
    const auto files = FilesIn(m_out.path().string());
    EXPECT_LE(files.size(), 1u);
    ExpectHonestOutputs(m_out.path().string());
    if (!files.empty()) {
        // Every completed entry is in the file whole, and the lengths told
        // for the entries add up to the file's.
        const auto decoded = testsupport::DecodeAudioFile(m_out.path().string() + "/" + files[0]);
        EXPECT_GE(decoded.seconds(), 2.0 * completed - 0.001);
        double told = 0.0;
        for (const double seconds : engine.m_entrySeconds) told += seconds;
        EXPECT_NEAR(told, decoded.seconds(), 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, StopDuringJoin,
                         ::testing::Values(StopPoint{0, -2}, StopPoint{0, 10}, StopPoint{1, -1},
                                           StopPoint{1, 40}, StopPoint{1, 66}, StopPoint{2, 70},
                                           StopPoint{2, 99}),
                         [](const auto& info) { return "Point" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// The command line tool, stopped by a signal.

// Whether process `pid` has a handler of its own for `signal` (SigCgt).
bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1)) & 1u;
    }
    return false;
}

// A stop in the last file of a join: that file is partly in the kept file,
// the command says so with the length kept, and no progress line claims 100%.
TEST(CliStop, JoinStoppedInItsLastFileTellsEachFileTruly) {
    testsupport::TempDir dir;
    const std::string first = dir.file("a.wav");
    const std::string last = dir.file("b.wav");
    ASSERT_TRUE(testsupport::MakeTone(first, Tone(1.0)));
    ASSERT_TRUE(testsupport::MakeTone(last, Tone(120.0)));
    const std::string out = dir.file("out");
    fs::create_directory(out);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(out);
        fs::create_directory(out);
        ChildProcess child({CliProgram(), "join", "--out", out, first, last});
        // a.wav is under 1% of the join: from 2% on, the last file is under way.
        ASSERT_TRUE(child.WaitForLine([](const std::string& l) { return ProgressPercent(l) >= 2; },
                                      std::chrono::minutes(2)))
            << child.output();
        child.Signal(signal);
        EXPECT_EQ(child.Finish(), 1) << child.output();
        const std::string& output = child.output();

        int lastPercent = -1;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (ProgressPercent(line) >= 0) lastPercent = ProgressPercent(line);
        EXPECT_LT(lastPercent, 100) << output;
        EXPECT_NE(output.find(first + ": Completed\n"), std::string::npos) << output;
        const std::string partly = last + ": Stopped, partly kept (";
        const size_t at = output.find(partly);
        ASSERT_NE(at, std::string::npos) << output;
        const std::optional<int32_t> keptMs =
            ParseTimeCodeStrict(output.substr(at + partly.size(), 12));
        ASSERT_TRUE(keptMs.has_value()) << output;
        EXPECT_NE(output.find("Stopped; kept what was joined so far ("), std::string::npos);

        const std::string kept = out + "/a.mp3";
        EXPECT_EQ(LastLine(output), kept);
        std::string report;
        EXPECT_TRUE(VerifyMp3(kept, report)) << report;
        const auto decoded = testsupport::DecodeAudioFile(kept);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_NEAR(decoded.seconds(), 1.0 + *keptMs / 1000.0, 0.05);
    }
}

// The handlers are in place before any input is opened: a signal while a
// join still probes its files stops the command with its own message, and
// nothing is written.
TEST(CliStop, SignalWhileProbingStopsBeforeAnythingIsWritten) {
    testsupport::TempDir dir;
    const std::string tone = dir.file("tone.wav");
    ASSERT_TRUE(testsupport::MakeTone(tone, Tone(0.5)));
    const std::string out = dir.file("out");
    fs::create_directory(out);
    // Probing this many files takes far longer than the signal takes to come.
    std::vector<std::string> args{CliProgram(), "join", "--out", out};
    args.insert(args.end(), 2000, tone);
    ChildProcess child(args);
    ASSERT_TRUE(child.started());
    const pid_t pid = child.pid();
    const auto until = Clock::now() + std::chrono::minutes(1);
    while (!CatchesSignal(pid, SIGTERM) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Finish(), 1) << child.output();
    EXPECT_EQ(LastLine(child.output()), "Stopped before any audio was joined; no file written");
    EXPECT_TRUE(FilesIn(out).empty());
    EXPECT_TRUE(fs::is_empty(out)) << "a hidden file was left";
}

}  // namespace
}  // namespace hardening
