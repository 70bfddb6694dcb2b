/*
 * Follows one running conversion job on a timer. Start counts the entries that have an input path
 * and starts the timer. Each Tick reads the engine's shared progress fields and reports newly
 * settled entries in index order. Once the worker is no longer running, Tick calls Finish, which
 * joins the worker, corrects row statuses, builds the JobOutcome from the engine's fields and
 * clears m_engine, so later ticks and stop requests return at once. m_reported, m_completed and
 * m_total carry counts across ticks; Start resets them, so one monitor can follow one job after
 * another.
 */
#include "JobMonitor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "AVConvert.h"

namespace {

// Keeps only the last path component, so progress lines and reasons show a file name without its
// folder; an empty path gives an empty name.
std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A file the user can open: there, regular and not empty.
bool IsWrittenFile(const std::string& path) {
    // An empty path is refused before any filesystem call. file_size reports an error by returning
    // the largest unsigned value, which would pass the size test, so the `!error` check is what
    // rejects a file whose size could not be read.
    if (path.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) &&
           std::filesystem::file_size(path, error) > 0 && !error;
}

}  // namespace

JobMonitor::JobMonitor(QObject* parent) : QObject(parent) {
    // The timer is the only regular caller of Tick; Start sets its interval and starts it, so no
    // tick runs before a job is given.
    connect(&m_timer, &QTimer::timeout, this, &JobMonitor::Tick);
}

JobMonitor::~JobMonitor() = default;

void JobMonitor::Start(AVConvert* engine, JobKind kind, std::vector<int> entryRows, int intervalMs,
                       std::optional<JobEncoding> encoding) {
    // Kept until Finish; while it is set, running() is true and Tick and RequestStop do their
    // work.
    m_engine = engine;
    m_kind = kind;
    m_entryRows = std::move(entryRows);
    m_encoding = encoding;
    // Reset so that a monitor reused for a second job starts reporting again from entry 0 with
    // zero counts.
    m_reported = 0;
    m_completed = 0;
    m_stopRequested = false;
    m_total = 0;
    // m_total uses the same TakesPart test as ReadOutcome and StoppedEntries, so completed/total
    // covers only entries with an input path; e.g. five entries of which two have empty paths give
    // a total of 3.
    for (int i = 0; i < engine->EntryCount(); ++i) {
        if (TakesPart(i)) ++m_total;
    }
    m_timer.start(intervalMs);
}

void JobMonitor::RequestStop() {
    // Does nothing before Start or after Finish has cleared the engine.
    if (m_engine == nullptr) return;
    // Both flags are needed: the engine's tells the worker to stop, and the monitor's makes
    // ReadOutcome class an unfinished job as Stopped rather than Failed.
    m_stopRequested = true;
    m_engine->m_stopRequested = true;
    // Shows at once that the stop is under way; the outcome follows when the
    // worker has seen the flag.
    Tick();
}

void JobMonitor::Tick() {
    if (m_engine == nullptr) return;
    // Read before the index: once the worker has returned, every status is final.
    const bool workerDone = !m_engine->IsWorkerRunning();
    const int32_t entries = m_engine->EntryCount();
    const int32_t index = m_engine->m_currentIndex;
    // Entries before the one in progress are settled.
    const int32_t settled = workerDone ? entries : std::clamp(index, 0, entries);
    // m_reported only grows, so each entry is reported exactly once across ticks, even when the
    // index jumps over several entries between two ticks.
    for (; m_reported < settled; ++m_reported) ReportEntry(m_reported);

    JobProgress progress;
    // No file name while the index lies outside the entries, as before the first entry starts.
    if (index >= 0 && index < entries) progress.fileName = FileNameOf(m_engine->InputPathAt(index));
    const int32_t percent = m_engine->m_percent;
    // Any value outside 0..100 is passed on as unknown (-1).
    progress.percent = percent >= 0 && percent <= 100 ? percent : -1;
    progress.completed = m_completed;
    progress.total = m_total;
    progress.stopping = m_stopRequested;
    progress.lossless = m_engine->m_lossless;
    // Settings are given only when the job re-encodes; a lossless job leaves reencodingAt empty.
    if (!progress.lossless) progress.reencodingAt = ReencodingSettings();
    emit progressChanged(progress);

    // Finish runs after the last progress signal, so the dialog sees the final counts before the
    // outcome.
    if (workerDone) Finish();
}

void JobMonitor::ReportEntry(int entry) {
    // Only Completed and Failed emit anything. An entry with row -1 (a cut, or an unchecked row)
    // still counts toward m_completed but updates no row.
    const uint8_t status = m_engine->m_fileStatus[size_t(entry)];
    const int row = RowOf(entry);
    if (status == kStatusCompleted) {
        ++m_completed;
        if (row >= 0) emit rowStatusChanged(row, RowStatus::Completed, QString());
    } else if (status == kStatusFailed && row >= 0) {
        emit rowStatusChanged(row, RowStatus::Failure, QString::fromStdString(ReasonOf(entry)));
    }
}

void JobMonitor::Finish() {
    // Stopped first; after Finish also clears m_engine, no later Tick or RequestStop can reach
    // Finish again.
    m_timer.stop();
    // The worker has returned; joining it does not wait.
    m_engine->WaitForWorker();
    JobOutcome outcome = ReadOutcome();
    if (m_kind == JobKind::Join && outcome.path.empty()) {
        // No joined file: no row's audio is anywhere, whatever its entry said.
        for (int i = 0; i < m_engine->EntryCount(); ++i) {
            const int row = RowOf(i);
            if (row >= 0 && m_engine->m_fileStatus[size_t(i)] == kStatusCompleted) {
                emit rowStatusChanged(row, RowStatus::Failure,
                                      QStringLiteral("no joined file was written"));
            }
        }
        // completedCount() then reports none, matching the rows just turned into failures.
        m_completed = 0;
    }
    if (outcome.result == JobOutcome::Result::Stopped) {
        // Every row the stop left unfinished says how much of it was kept.
        for (int i = 0; i < m_engine->EntryCount(); ++i) {
            const int row = RowOf(i);
            // Only entries still pending are told. KeptSecondsOf is non-zero just for the entry
            // the worker was on, and only when a file was written.
            if (row >= 0 && TakesPart(i) && m_engine->m_fileStatus[size_t(i)] == kStatusPending)
                emit rowStopped(row, KeptSecondsOf(i));
        }
    }
    // Cleared before the signal, so running() already returns false to any handler of finished.
    m_engine = nullptr;
    emit finished(outcome);
}

JobOutcome JobMonitor::ReadOutcome() const {
    JobOutcome outcome;
    outcome.kind = m_kind;
    outcome.lossless = m_engine->m_lossless;
    outcome.framesEncoded = m_engine->m_framesEncoded;
    // framesInAll is encoded plus copied frames.
    outcome.framesInAll = m_engine->m_framesEncoded + m_engine->m_framesCopied;
    outcome.faded = m_engine->Fades();
    if (outcome.kind == JobKind::Join && m_engine->m_joinCrossfade > 0) {
        outcome.crossfadeSeconds = m_engine->m_joinCrossfade;
        // One seam fewer than the selected files: three selected give two seams, and no selection
        // gives 0 rather than -1.
        outcome.crossfadeSeams = std::max(0, m_engine->m_selectedCount - 1);
    }
    if (!outcome.lossless) {
        outcome.reencodedAt = ReencodingSettings();
        outcome.reencodeReason = m_engine->m_reencodeReason;
    }
    // Starts false when no entry takes part, so an empty job can never count as succeeded.
    bool allCompleted = m_total > 0;
    for (int i = 0; i < m_engine->EntryCount(); ++i) {
        if (!TakesPart(i)) continue;
        const uint8_t status = m_engine->m_fileStatus[size_t(i)];
        if (status != kStatusCompleted) allCompleted = false;
        if (status == kStatusFailed) outcome.reasons.push_back(ReasonOf(i));
    }
    // Path and seconds are filled only when the written file exists, is regular and is non-empty;
    // otherwise the outcome path stays empty.
    if (IsWrittenFile(m_engine->m_writtenPath)) {
        outcome.path = m_engine->m_writtenPath;
        outcome.seconds = m_engine->m_audioClock;
    }

    // A stop wins only when some entry did not complete. A stop that came after the last entry
    // completed still gives Succeeded if the file is there.
    if (m_stopRequested && !allCompleted) {
        outcome.result = JobOutcome::Result::Stopped;
        // Per-entry failure lines are dropped for a stop; a join lists each entry's state in
        // `entries` instead.
        outcome.reasons.clear();
        if (m_kind == JobKind::Join) outcome.entries = StoppedEntries();
    } else if (allCompleted && !outcome.path.empty()) {
        outcome.result = JobOutcome::Result::Succeeded;
    } else {
        outcome.result = JobOutcome::Result::Failed;
        // A failure always carries at least one reason: a fixed line for a join, or entry 0's
        // reason for a cut.
        if (outcome.reasons.empty()) {
            outcome.reasons.push_back(m_kind == JobKind::Join
                                          ? std::string("the joined file could not be written")
                                          : ReasonOf(0));
        }
    }
    return outcome;
}

double JobMonitor::EntrySeconds(int entry) const {
    const auto& seconds = m_engine->m_entrySeconds;
    // Indexes outside the engine's list give 0, and a negative count is raised to 0.
    return entry >= 0 && size_t(entry) < seconds.size() ? std::max(0.0, seconds[size_t(entry)])
                                                        : 0.0;
}

double JobMonitor::KeptSecondsOf(int entry) const {
    // Only the entry the stop came in gave audio without completing.
    if (entry != m_engine->m_currentIndex || !IsWrittenFile(m_engine->m_writtenPath)) return 0.0;
    return EntrySeconds(entry);
}

// Every entry that takes part gets a row in order. Completed is Complete only if the file exists,
// otherwise Failed. A pending entry with kept seconds is PartlyKept, and the rest keep the default
// NotReached.
std::vector<StoppedEntry> JobMonitor::StoppedEntries() const {
    std::vector<StoppedEntry> entries;
    const bool written = IsWrittenFile(m_engine->m_writtenPath);
    for (int i = 0; i < m_engine->EntryCount(); ++i) {
        if (!TakesPart(i)) continue;
        StoppedEntry entry;
        entry.fileName = FileNameOf(m_engine->InputPathAt(i));
        const uint8_t status = m_engine->m_fileStatus[size_t(i)];
        if (status == kStatusFailed) {
            entry.state = StoppedEntry::State::Failed;
        } else if (status == kStatusCompleted) {
            entry.state = written ? StoppedEntry::State::Complete : StoppedEntry::State::Failed;
            entry.seconds = EntrySeconds(i);
        } else if (const double kept = KeptSecondsOf(i); kept > 0.0) {
            entry.state = StoppedEntry::State::PartlyKept;
            entry.seconds = kept;
        }
        entries.push_back(entry);
    }
    return entries;
}

std::optional<JobEncoding> JobMonitor::ReencodingSettings() const {
    if (m_encoding) return m_encoding;
    // A join without settings of its own that cannot copy encodes at the
    // engine's defaults; a cut keeps its source's own settings.
    if (m_kind == JobKind::Join) return JobEncoding{};
    return std::nullopt;
}

// Entries past the given rows map to -1, and so does every entry of a cut given an empty list.
int JobMonitor::RowOf(int entry) const {
    return entry >= 0 && size_t(entry) < m_entryRows.size() ? m_entryRows[size_t(entry)] : -1;
}

// An entry takes part exactly when the engine has an input path for it.
bool JobMonitor::TakesPart(int entry) const {
    return !m_engine->InputPathAt(entry).empty();
}

// When the engine left no reason for the entry, falls back to its file name with a general cause.
std::string JobMonitor::ReasonOf(int entry) const {
    const auto& reasons = m_engine->m_entryReasons;
    if (entry >= 0 && size_t(entry) < reasons.size() && !reasons[size_t(entry)].empty()) {
        return reasons[size_t(entry)];
    }
    return FileNameOf(m_engine->InputPathAt(entry)) + ": the conversion failed";
}
