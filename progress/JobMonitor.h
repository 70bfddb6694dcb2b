#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Jobs.h"

class AVConvert;

enum class JobKind { Cut, Join };

// Where one entry of a stopped join stands in the kept file.
struct StoppedEntry {
    enum class State { Complete, PartlyKept, NotReached, Failed };
    std::string fileName;
    State state = State::NotReached;
    // Seconds of its audio in the kept file (Complete and PartlyKept).
    double seconds = 0.0;
};

// What a job came to, read from the engine once its worker has returned.
struct JobOutcome {
    enum class Result { Succeeded, Failed, Stopped };
    JobKind kind = JobKind::Cut;
    Result result = Result::Failed;
    // The file written (success), kept after a stop, or holding what a failed
    // join could still join; empty when no file is left.
    std::string path;
    // Seconds of audio in `path` (told after a stop).
    double seconds = 0.0;
    // One line per failed entry, naming the file and the cause.
    std::vector<std::string> reasons;
    // The output was made by copying the sources' frames, not re-encoding them.
    bool lossless = false;
    // A stopped join: every entry that took part, in order.
    std::vector<StoppedEntry> entries{};
    // The settings the output was re-encoded at; none when its frames were
    // copied, or when a cut re-encoded at its source's own settings.
    std::optional<JobEncoding> reencodedAt{};
    // Why the frames could have been copied but were not; empty otherwise.
    std::string reencodeReason{};
    // Of a lossless output: frames encoded at its seams and edges (where a
    // copy cannot be exact), and frames in all.
    int64_t framesEncoded = 0;
    int64_t framesInAll = 0;
    // The output was faded or crossfaded (the frames under the fades are
    // among those encoded).
    bool faded = false;
    // A join's overlap at each seam, and how many seams overlapped.
    double crossfadeSeconds = 0.0;
    int crossfadeSeams = 0;
};

// What the progress dialog shows on each tick.
struct JobProgress {
    std::string fileName;  // the file being converted; empty before the first
    int32_t percent = -1;  // of that file (of the whole join); -1 while unknown
    int32_t completed = 0;
    int32_t total = 0;
    bool stopping = false;
    // The job copies the sources' frames instead of re-encoding them.
    bool lossless = false;
    // Or re-encodes at these settings (none: a cut at its source's own).
    std::optional<JobEncoding> reencodingAt{};
};

// Follows one running job of the engine from the user-interface thread: on
// each tick it reads the progress fields, reports each entry's final status
// once, and when the worker has returned, joins it and reports the outcome.
// It never waits: a stop only raises the engine's flag, and the ticks go on
// until the worker has seen it and returned.
class JobMonitor : public QObject {
    Q_OBJECT

public:
    enum class RowStatus { Completed, Failure };

    explicit JobMonitor(QObject* parent = nullptr);
    ~JobMonitor() override;

    // Follows the job whose worker `engine` runs now. `entryRows[i]` is the
    // list row of entry i, or -1 (empty for a cut: no rows to update).
    // `encoding` is the settings the job was given (none: the sources' own).
    void Start(AVConvert* engine, JobKind kind, std::vector<int> entryRows, int intervalMs,
               std::optional<JobEncoding> encoding = std::nullopt);
    // Asks the worker to stop; the outcome follows once it has returned.
    void RequestStop();
    // One tick; the timer calls it, tests may too.
    void Tick();

    bool running() const { return m_engine != nullptr; }
    int32_t completedCount() const { return m_completed; }

signals:
    // A finished entry's row: Completed (its audio is in the output) or
    // Failure with the reason.
    void rowStatusChanged(int row, JobMonitor::RowStatus status, const QString& reason);
    // A row a stop left unfinished, once the worker has returned:
    // `keptSeconds` of its audio are in the kept file; 0 when none is (the
    // job had not reached its audio).
    void rowStopped(int row, double keptSeconds);
    void progressChanged(const JobProgress& progress);
    void finished(const JobOutcome& outcome);

private:
    void ReportEntry(int entry);
    void Finish();
    JobOutcome ReadOutcome() const;
    int RowOf(int entry) const;
    bool TakesPart(int entry) const;
    std::string ReasonOf(int entry) const;
    // Seconds of the entry's audio in the output, as the worker counted them.
    double EntrySeconds(int entry) const;
    // Seconds of an unfinished entry in the kept file after a stop.
    double KeptSecondsOf(int entry) const;
    std::vector<StoppedEntry> StoppedEntries() const;
    // The settings the job re-encodes at unless it copies frames.
    std::optional<JobEncoding> ReencodingSettings() const;

    QTimer m_timer;
    AVConvert* m_engine = nullptr;
    JobKind m_kind = JobKind::Cut;
    std::vector<int> m_entryRows;
    std::optional<JobEncoding> m_encoding;
    int32_t m_reported = 0;
    int32_t m_completed = 0;
    int32_t m_total = 0;
    bool m_stopRequested = false;
};
