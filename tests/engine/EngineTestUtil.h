#pragma once

#include <string>
#include <vector>

#include "AVConvert.h"

// Shared pieces of the engine tests: fixtures written by the ffmpeg command
// line, jobs filled the way the windows fill them, and a run that watches the
// progress fields from this thread while the worker runs.
namespace enginetest {

// ffmpeg ARGS... with a lavfi sine source of `seconds` at `rate` Hz mixed to
// `channels`, then `outputArgs` and `path`. Fails the calling test if ffmpeg
// fails.
void MakeSine(const std::string& path, double seconds, int rate, int channels,
              const std::vector<std::string>& outputArgs = {}, double frequency = 440.0);

// Everything a test saw of the progress fields while the worker ran.
struct JobWatch {
    std::vector<int> percents;     // every distinct value seen, in order
    bool percentInRange = true;    // never outside -1..100
    bool percentMonotonic = true;  // the values within 0..100 never fell
};

// Starts the job (cut or join) as the windows do, polls the progress fields
// until the worker has returned, and sets the stop flag once `stopWhen` (if
// given) says so. Returns what it saw.
JobWatch RunJob(AVConvert& engine, bool join, bool (*stopWhen)(const AVConvert&) = nullptr);

// Probes `input` and fills entry 0 like the cutter window: codec MP3, the
// probe's bit rate, rate and channels left in place.
int PrepareCut(AVConvert& engine, const std::string& input, const std::string& output,
               double startSeconds, double endSeconds);

// One join row per input; an empty input is an unchecked row (empty paths).
struct JoinRow {
    std::string input;
    double seconds = 0.0;  // the row's range, for the progress total
};
void PrepareJoin(AVConvert& engine, const std::vector<JoinRow>& rows, const std::string& folder,
                 int bitRate = 128000, int sampleRate = 44100, int channels = 2);

}  // namespace enginetest
