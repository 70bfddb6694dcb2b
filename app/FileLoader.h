#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// What the engine's probe told about one file Add chose.
struct ProbedFile {
    std::string path;
    int result = 0;     // AVConvert::ProbeFile's answer: 0, or negative when it failed
    std::string error;  // why the probe failed (English, without the path)
    int64_t durationUs = 0;
    int64_t defaultStartUs = 0;
    int64_t defaultEndUs = 0;
    int32_t audioCodecId = 0;
    int32_t audioChannels = 0;
    int32_t audioSampleRate = 0;
    int32_t audioBitRate = 0;

    // The probe found a stream of audio to decode.
    bool hasAudio() const { return audioSampleRate > 0 && audioChannels > 0; }
    // A file the window takes in: the probe succeeded, found audio and gave a range.
    bool accepted() const {
        return result >= 0 && hasAudio() && defaultStartUs >= 0 && defaultEndUs >= 0;
    }
};

// Probes the files of one Add on a thread of its own, one after the other, and
// hands each result to `onResult` on the thread that owns the loader (the
// window's), in order. Every path is tried, whatever became of the ones
// before it; the result of the final path has `last` set. The window's thread
// never waits for a file.
class FileLoader : public QObject {
public:
    using ResultHandler = std::function<void(const ProbedFile& file, bool last)>;

    explicit FileLoader(ResultHandler onResult);
    // Lets the file being probed finish, drops the rest and waits for the thread.
    ~FileLoader() override;
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    // Starts a load of `paths`. False, and nothing started, while a load runs
    // or when `paths` is empty.
    bool Start(std::vector<std::string> paths);

    // From Start until the last result has been handed over.
    bool isLoading() const { return m_loading; }

private:
    void Run(const std::vector<std::string>& paths);
    void Deliver(ProbedFile file, bool last);

    ResultHandler m_onResult;
    bool m_loading = false;  // the owner's thread only
    std::atomic<bool> m_cancelled{false};
    std::thread m_thread;
};
