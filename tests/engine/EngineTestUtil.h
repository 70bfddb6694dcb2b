#pragma once

#include <string>
#include <vector>

#include "AVConvert.h"

// Shared pieces of the engine tests: fixtures written by the ffmpeg command
// line, and a run that watches the progress fields from this thread while the
// worker runs.
namespace enginetest {

// ffmpeg ARGS... with a lavfi sine source of `seconds` at `rate` Hz mixed to
// `channels`, then `outputArgs` and `path`. Fails the calling test if ffmpeg
// fails.
void MakeSine(const std::string& path, double seconds, int rate, int channels,
              const std::vector<std::string>& outputArgs = {}, double frequency = 440.0);

// Probes `input` as the cutter does before a cut; the probe result.
int Probe(AVConvert& engine, const std::string& input);

// Everything a test saw of the progress fields while the worker ran.
struct JobWatch {
    std::vector<int> percents;     // every distinct value seen, in order
    bool percentInRange = true;    // never outside -1..100
    bool percentMonotonic = true;  // the values within 0..100 never fell
};

// Starts the job, polls the progress fields until the worker has returned,
// and sets the stop flag once `stopWhen` (if given) says so. Returns what it
// saw.
JobWatch RunJob(AVConvert& engine, const CutJob& job, bool (*stopWhen)(const AVConvert&) = nullptr);
JobWatch RunJob(AVConvert& engine, const JoinJob& job,
                bool (*stopWhen)(const AVConvert&) = nullptr);

// A join of whole files into `folder` (an empty input is an unchecked row);
// `seconds` is each row's range, for the progress total.
struct Row {
    std::string input;
    double seconds = 0.0;
};
JoinJob MakeJoin(const std::vector<Row>& rows, const std::string& folder, int bitRate = 128000,
                 int sampleRate = 44100, int channels = 2);

}  // namespace enginetest
