#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Jobs.h"
#include "Mp3ScanCache.h"

struct AVCodecContext;
struct InputFile;
class OutputFile;

// Entry statuses in m_fileStatus.
inline constexpr uint8_t kStatusPending = 0xFF;
inline constexpr uint8_t kStatusCompleted = 1;
inline constexpr uint8_t kStatusFailed = 2;

// The conversion engine: the job fields a Start call fills in, the progress the
// window polls while a worker runs, and the facts of the last probed file.
// While a worker runs the window writes only the stop flag (and m_hidePreview,
// m_selectedCount), and reads the progress.
class AVConvert {
public:
    static constexpr int kMaxJobEntries = 9999;

    AVConvert();
    virtual ~AVConvert();
    AVConvert(const AVConvert&) = delete;
    AVConvert& operator=(const AVConvert&) = delete;

    // Job.
    std::vector<std::string> m_inputPaths;
    std::vector<std::string> m_outputPaths;
    int32_t m_fileCount = 0;
    int32_t m_selectedCount = 0;
    std::array<double, kMaxJobEntries> m_clipStart{};
    std::array<double, kMaxJobEntries> m_clipEnd{};
    std::array<double, kMaxJobEntries> m_clipLength{};
    int32_t m_joinTotalSeconds = 0;
    int32_t m_audioCodecId = 0;
    int32_t m_audioBitRate = 0;
    int32_t m_audioSampleRate = 0;
    int32_t m_audioChannels = 0;
    bool m_videoOutputEnabled = false;
    // A cut of an MP3 at its own bit rate, rate and channels copies its
    // frames instead of re-encoding them, unless this is false.
    bool m_frameCopyAllowed = true;
    // The cut's job gave no settings: the worker takes the source's own.
    bool m_cutKeepsSourceSettings = true;
    // A join without settings of its own: copies frames where the rows allow.
    bool m_joinKeepsSourceSettings = false;
    // The cut's fades, and the seconds by which a join's rows overlap.
    FadeSeconds m_cutFades;
    double m_joinCrossfade = 0.0;
    // The last MP3 source a render scanned, for the next job of the same
    // file (a split's pieces); only the worker thread uses it.
    Mp3ScanCache m_mp3Scans;
    // The job fades or crossfades what it writes.
    bool Fades() const {
        return m_cutFades.in > 0 || m_cutFades.out > 0 || m_cutFades.clickGuard ||
               m_joinCrossfade > 0;
    }
    // The cut's own tags over its input's (CutJob::tags); none for a join.
    std::vector<std::pair<std::string, std::string>> m_cutTags;

    // Progress and result.
    std::array<std::atomic<uint8_t>, 10000> m_fileStatus{};
    std::atomic<int32_t> m_currentIndex{-1};
    std::atomic<int32_t> m_percent{-1};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_hidePreview{false};
    // Why each failed entry failed: one English line naming the file and the
    // cause; empty for entries that did not fail. Sized by the job's start.
    std::vector<std::string> m_entryReasons;
    // True while (and after) the current cut entry is cut by copying frames.
    std::atomic<bool> m_lossless{false};
    // Why the last cut entry was re-encoded although its frames could have
    // been copied ("frame at 00:01:02.300 does not decode"); empty when it was
    // not. Written by the worker; read once the job has ended.
    std::string m_reencodeReason;
    // A copying job's frames: copied from the sources, and encoded at its
    // seams and edges.
    int64_t m_framesCopied = 0;
    int64_t m_framesEncoded = 0;
    // Seconds of each join entry's audio in the joined file, written by the
    // worker as each entry ends (a stopped entry counts what it gave before
    // the stop); read once the worker has returned. Sized by the job's start.
    std::vector<double> m_entrySeconds;

    // The file the last join created (also the last cut entry's file); empty
    // when none was created.
    std::string m_writtenPath;

    // Facts of the last probed file (refreshed by every worker entry).
    std::string m_probePath;
    int64_t m_durationUs = 0;
    int64_t m_defaultStartUs = 0;
    int64_t m_defaultEndUs = 0;
    // Why the last probe failed (English, without the path); empty after a
    // successful one.
    std::string m_probeError;

    // Opens m_probePath, copies its facts and closes it again. Returns 0, or
    // -1 (cannot open) or -2 (no stream information); a video stream, even
    // one nothing can decode, is never a reason. Waits for a finished worker
    // first; never call it while a worker runs.
    int ProbeFile();
    // The bit rate, rate and channels (and codec) of `audio` become the job's
    // values; all zero without a decoder.
    void TakeAudioFacts(const AVCodecContext* audio);

    // Fill the job fields from `job` and start CutWorker / JoinWorker on the
    // engine's own thread, after joining the previous one. A join whose
    // checked row has a file name without an extension is not started (the
    // row's reason says so): false.
    void Start(const CutJob& job);
    bool Start(const JoinJob& job);
    void WaitForWorker();
    bool IsWorkerRunning() const { return m_workerRunning.load(); }
    // Waits at most `most` for the worker to return; true when it has. A
    // follower that shows progress wakes at once at the end instead of
    // sleeping out its tick.
    bool AwaitWorkerEnd(std::chrono::milliseconds most);

    // Working state, used by the running worker only.
    int32_t m_videoStream = -1;
    int32_t m_audioStream = -1;
    double m_audioClock = 0.0;  // seconds of audio handed to the encoder
    int32_t m_frameSamples = 0;
    int32_t m_nameSuffix = -1;
    std::unique_ptr<InputFile> m_input;
    std::unique_ptr<OutputFile> m_output;

    // Worker steps. OpenInput opens m_inputPaths[m_currentIndex] into m_input
    // and refreshes the file facts; false, with the entry failed and its
    // reason stored, when it cannot be converted.
    bool OpenInput();
    // The same for entry `index`, whatever entry is current.
    bool OpenInputAt(int index);
    // Stores the reason of entry `index`, then marks it failed.
    void FailEntry(int index, std::string reason);
    // "<input path>: <cause>", the form of every input-side reason.
    std::string InputReason(int index, const std::string& cause) const;
    // The entry's job path, or empty when the job has no such entry.
    std::string InputPathAt(int index) const;
    std::string OutputPathAt(int index) const;
    void SetOutputPath(int index, const std::string& path);
    // Number of entries a worker runs: m_fileCount within 0..kMaxJobEntries.
    int EntryCount() const;

private:
    void StartWorker(void (*worker)(AVConvert*));
    void ResetProgress(int entries);

    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};
    std::mutex m_workerEndMutex;
    std::condition_variable m_workerEnd;
};

// Thread procedures of the two jobs.
void CutWorker(AVConvert* engine);
void JoinWorker(AVConvert* engine);
