#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct InputFile;
class OutputFile;

// Entry statuses in m_fileStatus.
inline constexpr uint8_t kStatusPending = 0xFF;
inline constexpr uint8_t kStatusCompleted = 1;
inline constexpr uint8_t kStatusFailed = 2;

// The conversion engine: the job the window fills in, the progress the window
// polls while a worker runs, and the facts of the last probed file. The window
// writes the job before it starts a worker; while one runs it writes only the
// stop flag (and m_hidePreview, m_selectedCount), and reads the progress.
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

    // Progress and result.
    std::array<std::atomic<uint8_t>, 10000> m_fileStatus{};
    std::atomic<int32_t> m_currentIndex{-1};
    std::atomic<int32_t> m_percent{-1};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_hidePreview{false};

    // The file the last join created (also the last cut entry's file); empty
    // when none was created.
    std::string m_writtenPath;

    // Facts of the last probed file (refreshed by every worker entry).
    std::string m_probePath;
    int64_t m_durationUs = 0;
    int64_t m_defaultStartUs = 0;
    int64_t m_defaultEndUs = 0;

    // Opens m_probePath, copies its facts and closes it again. Returns 0, or
    // -1 (cannot open), -2 (no stream information), -4 (no decoder for its
    // video stream), -5 (the video decoder does not open). Waits for a
    // finished worker first; never call it while a worker runs.
    int ProbeFile();

    // Start CutWorker / JoinWorker on the engine's own thread, after joining
    // the previous one.
    void StartCut();
    void StartJoin();
    void WaitForWorker();
    bool IsWorkerRunning() const { return m_workerRunning.load(); }

    // Working state, used by the running worker only.
    int32_t m_videoStream = -1;
    int32_t m_audioStream = -1;
    double m_audioClock = 0.0;  // seconds of audio handed to the encoder
    int32_t m_frameSamples = 0;
    int32_t m_nameSuffix = -1;
    std::unique_ptr<InputFile> m_input;
    std::unique_ptr<OutputFile> m_output;

    // Worker steps. OpenInput opens m_inputPaths[m_currentIndex] into m_input
    // and refreshes the file facts; false when it cannot be converted.
    bool OpenInput();
    // The entry's job path, or empty when the job has no such entry.
    std::string InputPathAt(int index) const;
    std::string OutputPathAt(int index) const;
    void SetOutputPath(int index, const std::string& path);
    // Number of entries a worker runs: m_fileCount within 0..kMaxJobEntries.
    int EntryCount() const;

private:
    void Start(void (*worker)(AVConvert*));

    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};
};

// Thread procedures of the two jobs.
void CutWorker(AVConvert* engine);
void JoinWorker(AVConvert* engine);
