#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "SplitPlan.h"

// Finds the quiet stretches of a recording in one decoding pass, for
// splitting it where the sound stops: a sample is quiet when every channel
// stays below the threshold, and a silence is a run of quiet samples at least
// the minimum length long. Positions are samples of the decoded audio from
// its first sample, the timeline every cut is made on.

struct SilenceSearch {
    double thresholdDb = -50.0;  // dBFS; a full-scale sine peaks at 0
    double minSeconds = 1.0;
};

struct SilenceScan {
    std::string error;  // "<path>: <cause>"; empty when the scan finished
    int sampleRate = 0;
    int64_t totalSamples = 0;
    // [start, end) in samples, in order.
    struct Silence {
        int64_t start = 0;
        int64_t end = 0;
    };
    std::vector<Silence> silences;

    bool ok() const { return error.empty(); }
    double Seconds(int64_t samples) const { return double(samples) / sampleRate; }
};

// Decodes `path` once. `stop`, when set while the scan runs, ends it early
// with the error "stopped".
SilenceScan FindSilences(const std::string& path, const SilenceSearch& search,
                         const std::atomic<bool>* stop = nullptr);

// The split plan of a finished scan (see PlanFromSilences): a point in the
// middle of each silence, or with `leaveOut` the sound between them.
PlanReading PlanFromScan(const SilenceScan& scan, bool leaveOut);
