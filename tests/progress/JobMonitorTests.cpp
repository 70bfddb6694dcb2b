/*
 * Tests JobMonitor, which follows an AVConvert job through Start, Tick and RequestStop and reports
 * row statuses, progress and a final JobOutcome through Qt signals. The first part fills an
 * engine's result fields by hand as if a job had just ended, then checks what one Tick or one stop
 * reports. The second part runs real cuts and joins on generated tone files and waits on the event
 * loop for the outcome. Reports records every signal so a test can compare the last state of each
 * row. The last part checks the user-facing texts built from outcomes and progress.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "EventLoopWait.h"
#include "JobMessages.h"
#include "JobMonitor.h"
#include "TestSupport.h"

namespace {

using testsupport::TempDir;
using Result = JobOutcome::Result;
using RowStatus = JobMonitor::RowStatus;

// What a monitor reported: the last status of each row, the last progress and
// the outcome.
struct Reports {
    // Each map keeps only the latest report per row, so repeated reports for one row collapse to
    // the last one.
    explicit Reports(JobMonitor& monitor) {
        QObject::connect(&monitor, &JobMonitor::rowStatusChanged,
                         [this](int row, RowStatus status, const QString& reason) {
                             rows[row] = status;
                             reasons[row] = reason.toStdString();
                         });
        QObject::connect(&monitor, &JobMonitor::progressChanged,
                         [this](const JobProgress& p) { progress = p; });
        QObject::connect(&monitor, &JobMonitor::finished,
                         [this](const JobOutcome& o) { outcome = o; });
        QObject::connect(&monitor, &JobMonitor::rowStopped,
                         [this](int row, double kept) { stoppedRows[row] = kept; });
    }
    std::map<int, RowStatus> rows;
    std::map<int, double> stoppedRows;
    std::map<int, std::string> reasons;
    JobProgress progress;
    std::optional<JobOutcome> outcome;
};

// ---------------------------------------------------------------------------
// Results read from an engine whose job has ended (no worker running).

struct Entry {
    std::string input;  // empty: the entry takes no part
    // One of the kStatus values below, copied into the engine's m_fileStatus.
    uint8_t status;
    std::string reason;
    // The table row for a join entry, or -1 when the entry has no row.
    int row;
};

// One hand-built ended job and everything the monitor must report for it: the outcome's result and
// reasons, the final row statuses and the completed count.
struct OutcomeCase {
    const char* name;
    JobKind kind;
    std::vector<Entry> entries;
    bool fileWritten;
    bool stopped;
    Result result;
    std::vector<std::string> reasons;
    std::map<int, RowStatus> rows;
    int32_t completed;
};

class OutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTest, RowsCountsAndOutcomeFollowTheEntries) {
    const OutcomeCase& c = GetParam();
    TempDir dir;
    const std::string written = dir.file("out.mp3");
    // Creates a small file at the written path so the output exists. The outcome's path is
    // expected to be that file only in this case.
    if (c.fileWritten) std::ofstream(written) << "frames";
    AVConvert engine;
    const int n = int(c.entries.size());
    // Sets the engine's fields the way a finished job would leave them, with one input path,
    // status and reason per entry.
    engine.m_fileCount = n;
    engine.m_entryReasons.assign(size_t(n), std::string());
    std::vector<int> rows;
    for (int i = 0; i < n; ++i) {
        const Entry& e = c.entries[size_t(i)];
        // An empty input is stored as an empty path, which marks the entry as taking no part.
        engine.m_inputPaths.push_back(e.input.empty() ? "" : "/music/" + e.input);
        engine.m_fileStatus[size_t(i)] = e.status;
        engine.m_entryReasons[size_t(i)] = e.reason;
        rows.push_back(e.row);
    }
    // A stopped job leaves the index on its last entry, as if that entry were still running; a
    // finished one leaves it one past the end.
    engine.m_currentIndex = c.stopped ? n - 1 : n;
    engine.m_writtenPath = written;
    // outcome.seconds must come back as exactly this value when a file was written.
    engine.m_audioClock = 12.3456;

    JobMonitor monitor;
    Reports reports(monitor);
    monitor.Start(&engine, c.kind, c.kind == JobKind::Join ? rows : std::vector<int>{}, 1000);
    // No worker is running, so one call ends the job. A stop reports Stopped, and a tick reads the
    // ended results.
    if (c.stopped) {
        monitor.RequestStop();
    } else {
        monitor.Tick();
    }

    ASSERT_TRUE(reports.outcome.has_value());
    const JobOutcome& outcome = *reports.outcome;
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.reasons, c.reasons);
    EXPECT_EQ(outcome.path, c.fileWritten ? written : "");
    if (c.fileWritten) {
        EXPECT_DOUBLE_EQ(outcome.seconds, 12.3456);
    }
    EXPECT_EQ(reports.rows, c.rows);
    EXPECT_EQ(monitor.completedCount(), c.completed);
    EXPECT_FALSE(monitor.running());
    // Ticks still queued after the end report nothing more.
    reports.outcome.reset();
    // A tick that arrives after the end must not emit finished a second time.
    monitor.Tick();
    EXPECT_FALSE(reports.outcome.has_value());
}

// Short aliases that keep the case table narrow.
constexpr uint8_t kDone = kStatusCompleted;
constexpr uint8_t kFail = kStatusFailed;
constexpr uint8_t kPending = kStatusPending;

INSTANTIATE_TEST_SUITE_P(
    Cases, OutcomeTest,
    ::testing::Values(
        OutcomeCase{"CutCompleted",
                    JobKind::Cut,
                    {{"song.wav", kDone, "", -1}},
                    true,
                    false,
                    Result::Succeeded,
                    {},
                    {},
                    1},
        OutcomeCase{"CutFailedWithReason",
                    JobKind::Cut,
                    {{"song.wav", kFail, "song.wav: no audio stream", -1}},
                    false,
                    false,
                    Result::Failed,
                    {"song.wav: no audio stream"},
                    {},
                    0},
        OutcomeCase{"CutFailedWithoutReason",
                    JobKind::Cut,
                    {{"song.wav", kFail, "", -1}},
                    false,
                    false,
                    Result::Failed,
                    {"song.wav: the conversion failed"},
                    {},
                    0},
        // A completed status without a file is no success.
        OutcomeCase{"CutCompletedButNoFile",
                    JobKind::Cut,
                    {{"song.wav", kDone, "", -1}},
                    false,
                    false,
                    Result::Failed,
                    {"song.wav: the conversion failed"},
                    {},
                    1},
        OutcomeCase{"CutStoppedKeptPart",
                    JobKind::Cut,
                    {{"song.wav", kPending, "", -1}},
                    true,
                    true,
                    Result::Stopped,
                    {},
                    {},
                    0},
        OutcomeCase{"CutStoppedKeptNothing",
                    JobKind::Cut,
                    {{"song.wav", kPending, "", -1}},
                    false,
                    true,
                    Result::Stopped,
                    {},
                    {},
                    0},
        // Entry 1 is an unchecked row: it takes no part and has no row.
        OutcomeCase{"JoinWithAFailedRow",
                    JobKind::Join,
                    {{"a.wav", kDone, "", 0},
                     {"", kPending, "", -1},
                     {"c.wav", kFail, "c.wav: no audio stream", 2},
                     {"d.wav", kDone, "", 3}},
                    true,
                    false,
                    Result::Failed,
                    {"c.wav: no audio stream"},
                    {{0, RowStatus::Completed}, {2, RowStatus::Failure}, {3, RowStatus::Completed}},
                    2},
        OutcomeCase{"JoinAllCompleted",
                    JobKind::Join,
                    {{"a.wav", kDone, "", 0}, {"b.wav", kDone, "", 1}},
                    true,
                    false,
                    Result::Succeeded,
                    {},
                    {{0, RowStatus::Completed}, {1, RowStatus::Completed}},
                    2},
        // Without a joined file no row's audio is anywhere.
        OutcomeCase{"JoinWithoutFile",
                    JobKind::Join,
                    {{"a.wav", kDone, "", 0}, {"b.wav", kDone, "", 1}},
                    false,
                    false,
                    Result::Failed,
                    {"the joined file could not be written"},
                    {{0, RowStatus::Failure}, {1, RowStatus::Failure}},
                    0},
        OutcomeCase{"JoinStoppedInTheSecondRow",
                    JobKind::Join,
                    {{"a.wav", kDone, "", 0}, {"b.wav", kPending, "", 1}},
                    true,
                    true,
                    Result::Stopped,
                    {},
                    {{0, RowStatus::Completed}},
                    1}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Real jobs on generated files.

bool MakeTestTone(const std::string& path, double seconds) {
    // Keeps the default tone and adds output options that encode it as 128k MP3.
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.extraOutputArgs = {"-c:a", "libmp3lame", "-b:a", "128k"};
    return testsupport::MakeTone(path, spec);
}

// Probes the input and starts a cut of it into `folder`, as the cutter does
// (the cut keeps the probed file's rate and channels).
void StartCut(AVConvert& e, const std::string& input, const std::string& folder, double start,
              double end) {
    // ProbeFile reads the file named in m_probePath and must return 0. A failing ASSERT returns
    // only from this void helper, so the test fails but the caller keeps running.
    e.m_probePath = input;
    ASSERT_EQ(e.ProbeFile(), 0);
    e.Start(CutJob{input, folder, start, end});
}

bool WaitForOutcome(const Reports& reports) {
    // Keeps the event loop running for up to 60000 ms, until the outcome has arrived.
    return WaitUntil([&] { return reports.outcome.has_value(); }, 60000);
}

// A stop keeps what was cut so far and tells its length truly; the event
// loop runs on while the worker winds down.
TEST(JobMonitorRun, StopKeepsAPlayableFileOfTheToldLength) {
    TempDir dir;
    // A WAV source: its cut is encoded, slow enough to stop, where an MP3 at
    // its own settings is copied in an instant.
    const std::string input = dir.file("long.wav");
    const std::string folder = dir.file("out");
    // The cut's output takes the source's name with .mp3, inside the chosen folder.
    const std::string output = folder + "/long.mp3";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    testsupport::ToneSpec spec;
    spec.seconds = 60.0;
    ASSERT_TRUE(testsupport::MakeTone(input, spec));
    AVConvert engine;
    StartCut(engine, input, folder, 0.0, 60.0);

    JobMonitor monitor;
    Reports reports(monitor);
    QObject::connect(&monitor, &JobMonitor::progressChanged, [&](const JobProgress& p) {
        // Asks to stop at the first report of at least 1%. The stopping flag in later reports
        // keeps it from asking again.
        if (p.percent >= 1 && !p.stopping) monitor.RequestStop();
    });
    monitor.Start(&engine, JobKind::Cut, {}, 20);
    ASSERT_TRUE(WaitForOutcome(reports));

    EXPECT_EQ(reports.outcome->result, Result::Stopped);
    ASSERT_EQ(reports.outcome->path, output);
    const auto audio = testsupport::DecodeAudioFile(output);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_GT(audio.seconds(), 0.0);
    EXPECT_LT(audio.seconds(), 60.0);
    // The kept file decodes, and its length is within 0.1 s of the length the outcome reports.
    EXPECT_NEAR(audio.seconds(), reports.outcome->seconds, 0.1);
    // The message must name the kept file's path.
    EXPECT_NE(OutcomeMessage(*reports.outcome).indexOf(QString::fromStdString(output)), -1);
}

// A join stopped in its last row: the first row is complete, the last one is
// partly in the kept file, and the rows, the outcome and the message say so
// with the lengths the file really holds; no progress claims 100%.
TEST(JobMonitorRun, JoinStoppedInItsLastRowTellsEachRowTruly) {
    TempDir dir;
    JoinJob job;
    job.outputFolder = dir.file("out");
    ASSERT_TRUE(std::filesystem::create_directory(job.outputFolder));
    const double lengths[] = {1.0, 60.0};
    const char* names[] = {"a.wav", "b.wav"};
    for (int i = 0; i < 2; ++i) {
        testsupport::ToneSpec spec;
        spec.seconds = lengths[i];
        ASSERT_TRUE(testsupport::MakeTone(dir.file(names[i]), spec));
        // Each row spans its whole file, from 0 s to the file's length.
        job.rows.push_back({dir.file(names[i]), 0.0, lengths[i]});
    }
    AVConvert engine;
    ASSERT_TRUE(engine.Start(job));

    JobMonitor monitor;
    Reports reports(monitor);
    int highest = -1;
    QObject::connect(&monitor, &JobMonitor::progressChanged, [&](const JobProgress& p) {
        // The highest percent ever reported, so the test can check that none reached 100.
        highest = std::max(highest, p.percent);
        // Some of the last row has been joined (a.wav is under 2% of the join).
        if (p.fileName == "b.wav" && p.percent >= 4 && !p.stopping) monitor.RequestStop();
    });
    monitor.Start(&engine, JobKind::Join, {0, 1}, 20);
    ASSERT_TRUE(WaitForOutcome(reports));

    const JobOutcome& outcome = *reports.outcome;
    ASSERT_EQ(outcome.result, Result::Stopped);
    EXPECT_LT(highest, 100);
    // Only row 0 gets a row status. The row cut short is reported through rowStopped instead.
    EXPECT_EQ(reports.rows, (std::map<int, RowStatus>{{0, RowStatus::Completed}}));
    ASSERT_EQ(reports.stoppedRows.size(), 1u);
    const double kept = reports.stoppedRows.at(1);
    EXPECT_GT(kept, 0.0);
    EXPECT_LT(kept, 60.0);
    ASSERT_EQ(outcome.entries.size(), 2u);
    EXPECT_EQ(outcome.entries[0].state, StoppedEntry::State::Complete);
    EXPECT_NEAR(outcome.entries[0].seconds, 1.0, 0.05);
    EXPECT_EQ(outcome.entries[1].state, StoppedEntry::State::PartlyKept);
    EXPECT_DOUBLE_EQ(outcome.entries[1].seconds, kept);
    const auto audio = testsupport::DecodeAudioFile(outcome.path);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_NEAR(audio.seconds(), outcome.seconds, 0.05);
    // The file holds a.wav's 1 s plus the part of b.wav that was kept.
    EXPECT_NEAR(audio.seconds(), 1.0 + kept, 0.05);
    const QString message = OutcomeMessage(outcome);
    EXPECT_TRUE(message.contains("a.wav: complete\nb.wav: partly kept (")) << message.toStdString();
}

// The counts never lag: the last progress of a join with one broken file of
// three says two completed, and each row tells its own result.
TEST(JobMonitorRun, JoinCountsAndRowsAtTheEnd) {
    TempDir dir;
    JoinJob job;
    job.outputFolder = dir.file("out");
    ASSERT_TRUE(std::filesystem::create_directory(job.outputFolder));
    for (int i = 0; i < 3; ++i) {
        const std::string path = dir.file("row" + std::to_string(i) + ".mp3");
        if (i == 1) {
            // A file of plain text, so row 1 fails to decode while the other two rows join.
            std::ofstream(path) << "not audio at all";
        } else {
            ASSERT_TRUE(MakeTestTone(path, 1.0));
        }
        job.rows.push_back({path, 0.0, 1.0});
    }
    AVConvert engine;
    ASSERT_TRUE(engine.Start(job));

    JobMonitor monitor;
    Reports reports(monitor);
    monitor.Start(&engine, JobKind::Join, {0, 1, 2}, 20);
    ASSERT_TRUE(WaitForOutcome(reports));

    EXPECT_EQ(reports.progress.completed, 2);
    EXPECT_EQ(reports.progress.total, 3);
    EXPECT_EQ(TotalProgressText(reports.progress), "2 Task Completed / Total 3 Task(s)");
    const std::map<int, RowStatus> rows{
        {0, RowStatus::Completed}, {1, RowStatus::Failure}, {2, RowStatus::Completed}};
    EXPECT_EQ(reports.rows, rows);
    // The reason must start with the broken file's name followed by ": ".
    EXPECT_NE(reports.reasons[1].find("row1.mp3: "), std::string::npos) << reports.reasons[1];
    EXPECT_EQ(reports.outcome->result, Result::Failed);
    const auto audio = testsupport::DecodeAudioFile(reports.outcome->path);
    ASSERT_TRUE(audio.ok) << audio.error;
    // Only rows 0 and 2 were joined, 1 s each, so about 2 s.
    EXPECT_NEAR(audio.seconds(), 2.0, 0.2);
}

// How a job's output was made is that job's own: a lossless cut before it on
// the same engine does not make a join at chosen settings "lossless".
TEST(JobMonitorRun, EachJobTellsHowItsOwnOutputWasMade) {
    TempDir dir;
    const std::string folder = dir.file("out");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string source = dir.file("song.mp3");
    ASSERT_TRUE(MakeTestTone(source, 1.0));
    AVConvert engine;

    // Cuts 0.2 s to 0.8 s of an MP3 at its own settings, which is expected to copy frames rather
    // than re-encode.
    engine.Start(CutJob{source, folder, 0.2, 0.8});
    JobMonitor cutMonitor;
    Reports cut(cutMonitor);
    cutMonitor.Start(&engine, JobKind::Cut, {}, 20);
    ASSERT_TRUE(WaitForOutcome(cut));
    ASSERT_EQ(cut.outcome->result, Result::Succeeded);
    EXPECT_TRUE(cut.outcome->lossless);
    EXPECT_FALSE(cut.outcome->reencodedAt.has_value());

    JoinJob job;
    job.outputFolder = folder;
    job.rows = {{source, 0.0, 1.0}, {source, 0.0, 1.0}};
    // Bit rate, sample rate and channel count, in the order EncodingText prints them.
    job.encoding = JobEncoding{96000, 32000, 1};
    ASSERT_TRUE(engine.Start(job));
    JobMonitor joinMonitor;
    Reports join(joinMonitor);
    // The encoding is passed to the monitor as well, so the outcome can report it as reencodedAt.
    joinMonitor.Start(&engine, JobKind::Join, {0, 1}, 20, job.encoding);
    ASSERT_TRUE(WaitForOutcome(join));
    ASSERT_EQ(join.outcome->result, Result::Succeeded);
    EXPECT_FALSE(join.outcome->lossless);
    ASSERT_TRUE(join.outcome->reencodedAt.has_value());
    EXPECT_EQ(EncodingText(*join.outcome->reencodedAt), "96 kbps, 32000 Hz, mono");
    // Confirms from the file itself that the join really was written at 32000 Hz.
    EXPECT_EQ(testsupport::FfprobeValue(join.outcome->path, "stream=sample_rate"), "32000");
}

// ---------------------------------------------------------------------------
// The texts the user reads.

TEST(JobMessages, OutcomeTexts) {
    struct Case {
        JobOutcome outcome;
        const char* text;
    };
    const std::vector<std::string> oneReason{"song.wav: no audio stream"};
    // The initializers follow JobOutcome's field order: kind, result, path, seconds, reasons,
    // lossless, stopped entries, re-encoding, copy-failure reason, encoded and total frames,
    // crossfade, overlap and seam count. Times print as hh:mm:ss.mmm and are truncated, not
    // rounded: 12.3456 s gives 00:00:12.345.
    const Case cases[] = {
        {{JobKind::Cut, Result::Succeeded, "/music/out/song(0).mp3", 5.0, {}},
         "Congratulations! The clip has been saved as\n/music/out/song(0).mp3"},
        {{JobKind::Join, Result::Succeeded, "/music/out/a.mp3", 5.0, {}},
         "Congratulations! The joined file has been saved as\n/music/out/a.mp3"},
        {{JobKind::Cut, Result::Failed, "", 0.0, oneReason},
         "The cut failed.\nsong.wav: no audio stream"},
        {{JobKind::Join, Result::Failed, "/music/out/a.mp3", 2.0, oneReason},
         "The join failed.\nsong.wav: no audio stream\n"
         "What could be joined was saved as\n/music/out/a.mp3"},
        // The reasons of a folder or file the job could not use say it all.
        {{JobKind::Cut,
          Result::Failed,
          "",
          0.0,
          {"cannot write into /music/out: permission denied"}},
         "The cut failed.\ncannot write into /music/out: permission denied"},
        {{JobKind::Join,
          Result::Stopped,
          "/music/out/a.mp3",
          3.5,
          {},
          false,
          {{"a.wav", StoppedEntry::State::Complete, 2.0},
           {"b.wav", StoppedEntry::State::PartlyKept, 1.5},
           {"c.wav", StoppedEntry::State::Failed, 0.0},
           {"d.wav", StoppedEntry::State::NotReached, 0.0}}},
         "The join was stopped. Kept: /music/out/a.mp3 (00:00:03.500)\na.wav: complete\n"
         "b.wav: partly kept (00:00:01.500)\nc.wav: failed, not in the kept file\n"
         "d.wav: not reached"},
        {{JobKind::Cut, Result::Stopped, "/music/out/song.mp3", 12.3456, {}},
         "The cut was stopped. Kept: /music/out/song.mp3 (00:00:12.345)"},
        {{JobKind::Join, Result::Stopped, "", 0.0, {}}, "The join was stopped. Nothing was kept."},
        {{JobKind::Cut, Result::Succeeded, "/music/out/song.mp3", 5.0, {}, true},
         "Congratulations! The clip has been saved as\n/music/out/song.mp3\n"
         "Lossless: the source's frames were copied, not re-encoded."},
        // A finished file says how it was made: copied, or re-encoded at
        // which settings, and why frames that could be copied were not.
        {{JobKind::Join, Result::Succeeded, "/music/out/a.mp3", 5.0, {}, true},
         "Congratulations! The joined file has been saved as\n/music/out/a.mp3\n"
         "Lossless: the files' frames were copied, not re-encoded."},
        {{JobKind::Join,
          Result::Succeeded,
          "/music/out/a.mp3",
          5.0,
          {},
          false,
          {},
          JobEncoding{128000, 44100, 2},
          "b.mp3: frame at 00:00:01.000 does not decode"},
         "Congratulations! The joined file has been saved as\n/music/out/a.mp3\n"
         "Re-encoded at 128 kbps, 44100 Hz, stereo.\n"
         "The frames could not be copied: b.mp3: frame at 00:00:01.000 does not decode."},
        {{JobKind::Cut,
          Result::Succeeded,
          "/music/out/song.mp3",
          5.0,
          {},
          false,
          {},
          JobEncoding{64000, 22050, 1}},
         "Congratulations! The clip has been saved as\n/music/out/song.mp3\n"
         "Re-encoded at 64 kbps, 22050 Hz, mono."},
        // Frames that could not be copied exactly were encoded: how many.
        {{JobKind::Join, Result::Succeeded, "/music/out/a.mp3", 5.0, {}, true, {}, {}, {}, 12, 735},
         "Congratulations! The joined file has been saved as\n/music/out/a.mp3\n"
         "Frames copied, 12 of 735 re-encoded at the seams and edges (where a copy cannot be "
         "exact)."},
        // A crossfaded join says how long it is and why it is shorter; its
        // faded frames are among those encoded.
        {{JobKind::Join, Result::Succeeded, "/music/out/a.mp3", 16.3, {}, true, {}, {}, {}, 280,
          625, true, 1.0, 1},
         "Congratulations! The joined file has been saved as\n/music/out/a.mp3\n"
         "Length 00:00:16.300: the files overlap by 1.000 s at each of 1 seam(s).\n"
         "Frames copied, 280 of 625 re-encoded under the fades and at the seams and edges."},
        // A cut of a WAV at its own settings has nothing more to say.
        {{JobKind::Cut, Result::Succeeded, "/music/out/song.mp3", 5.0, {}},
         "Congratulations! The clip has been saved as\n/music/out/song.mp3"},
    };
    for (const Case& c : cases) EXPECT_EQ(OutcomeMessage(c.outcome).toStdString(), c.text);

    // A join of many broken files lists ten reasons and counts the rest.
    JobOutcome many{JobKind::Join, Result::Failed, "", 0.0, {}};
    // Fourteen reasons, f0 to f13. The message shows ten, f0 to f9, and then "... and 4 more".
    for (int i = 0; i < 14; ++i)
        many.reasons.push_back(std::string("f").append(std::to_string(i)).append(".wav: bad"));
    const QString text = OutcomeMessage(many);
    EXPECT_TRUE(text.endsWith("f9.wav: bad\n... and 4 more")) << text.toStdString();
    EXPECT_FALSE(text.contains("f10.wav"));
}

TEST(JobMessages, ProgressTexts) {
    // The fields are file name, percent, completed tasks, total tasks and the stopping flag. Later
    // braces add the lossless flag and an encoding.
    JobProgress p{"song.mp3", 42, 1, 3, false};
    EXPECT_EQ(FileProgressText(p), "song.mp3   42% has completed");
    EXPECT_EQ(TotalProgressText(p), "1 Task Completed / Total 3 Task(s)");
    p.stopping = true;
    // While stopping, the file text changes form but keeps its percent.
    EXPECT_EQ(FileProgressText(p), "Stopping at 42% of song.mp3...");
    p = {"song.mp3", 42, 0, 1, false, true};
    EXPECT_EQ(FileProgressText(p), "song.mp3   42% has completed");
    EXPECT_EQ(MakingText(p), "Copying frames (lossless)");
    p = {"song.mp3", 42, 0, 1, false, false, JobEncoding{320000, 48000, 6}};
    // A channel count other than 1 or 2 prints as a number of channels; 1 and 2 print as mono and
    // stereo.
    EXPECT_EQ(MakingText(p), "Re-encoding at 320 kbps, 48000 Hz, 6 channels");
    // A cut at its source's own settings has nothing to add.
    p = {"song.wav", 42, 0, 1, false, false};
    // With neither the lossless flag nor an encoding set, MakingText returns an empty string.
    EXPECT_EQ(MakingText(p), "");
}

}  // namespace
