#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "WavePeak.h"

enum class WaveformState { Opening, Running, Complete, Failed, Cancelled };

// What one pixel column shows: the extremes and the RMS of the samples it
// covers, in -1..1. `known` is false where nothing has been analysed yet.
struct ColumnPeak {
    bool known = false;
    float min = 0.0f;
    float max = 0.0f;
    float rms = 0.0f;
};

// The waveform of one file as a pyramid of peaks: level 0 holds one peak per
// base block (a few samples), each level above one peak per four of the level
// below. The analysis thread appends from left to right; any thread may query
// at the same time and gets what is ready. Locks are held only to copy a few
// peaks in or out, so a reader never waits for decoding.
class Waveform {
public:
    static constexpr int kLevels = 10;
    static constexpr int kFanOut = 4;

    Waveform() = default;
    Waveform(const Waveform&) = delete;
    Waveform& operator=(const Waveform&) = delete;

    // Base block length for a sample rate: 64 samples up to 48 kHz (about
    // 1.4 ms), doubled for higher rates. At most 750 blocks a second of three
    // bytes each, with the levels above a third more: under 11 MB an hour.
    static constexpr int kSmallestBaseBlock = 64;
    static constexpr int kMostBaseBlocksPerSecond = 750;
    static int BaseBlockFor(int sampleRate);

    // Writer side (the analysis).
    void Start(int sampleRate, int64_t expectedFrames);
    void Append(const std::vector<WavePeak>& baseBlocks);
    // Adds the last, shorter block (when there is one) and closes the pyramid.
    void Finish(const WavePeak* lastPartialBlock, int64_t totalFrames);
    void Fail(std::string reason);
    void Cancel();

    // Reader side.
    WaveformState state() const;
    bool finished() const;  // complete, failed or cancelled: nothing more will come
    std::string error() const;
    int sampleRate() const;
    // The length the container announces while running, the decoded length once complete.
    int64_t expectedFrames() const;
    int64_t readyFrames() const { return m_readyFrames.load(std::memory_order_acquire); }
    double durationSeconds() const;
    size_t memoryBytes() const;

    // `columns` columns of `framesPerColumn` frames each, the first starting
    // at `firstFrame` (fractional positions allowed, so zooming stays smooth).
    std::vector<ColumnPeak> Columns(double firstFrame, double framesPerColumn, int columns) const;

private:
    int64_t BlockFrames(int level) const;
    void BuildUpperLevels(bool includePartial);
    WavePeak CombineLocked(int64_t from, int64_t to, int topLevel, bool& any) const;

    mutable std::mutex m_mutex;
    WaveformState m_state = WaveformState::Opening;
    std::string m_error;
    int m_sampleRate = 0;
    int m_baseBlock = kSmallestBaseBlock;
    int64_t m_expectedFrames = 0;
    std::atomic<int64_t> m_readyFrames{0};
    std::array<std::vector<WavePeak>, kLevels> m_levels;
};
