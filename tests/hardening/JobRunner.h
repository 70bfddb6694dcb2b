#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AVConvert.h"

namespace hardening {

// How long any one engine job or player call sequence may take before it
// counts as a hang. Generous: sanitizer builds on a busy two-core machine run
// several times slower than a release build.
inline constexpr std::chrono::seconds kJobTimeLimit{120};

// Probes `input` as the cutter does before a cut (the cut then keeps the
// probe's bit rate, sample rate and channels); the probe result.
int Probe(AVConvert& engine, const std::string& input);

struct JoinSettings {
    int32_t bitRate = 128000;
    int32_t sampleRate = 44100;
    int32_t channels = 2;
};

// A join as the joiner makes it: one row per input (an empty input string is
// an unchecked row), each row's range the whole file as its probe tells it.
JoinJob JoinOf(AVConvert& engine, const std::vector<std::string>& inputs,
               const std::string& outFolder, const JoinSettings& settings = {});

// Waits for the running worker; false when it is still running after
// `limit` (it is then asked to stop and waited for once more, so that the
// engine can be destroyed).
bool WaitWithin(AVConvert& engine, std::chrono::milliseconds limit);

// Runs `work` on a thread of its own and waits at most `limit` for it. A call
// that hangs cannot be cancelled, so the process then ends at once with a
// message naming `what` (and a failing exit code), rather than hanging the
// whole suite until CTest's timeout.
void FinishesWithin(const std::string& what, std::chrono::milliseconds limit,
                    const std::function<void()>& work);

// `zorvani-cli verify FILE [--length SECONDS]`: the file's Xing/LAME header
// must match its frames and its decoded length. `report` gets the command's
// output for the failure message.
bool VerifyMp3(const std::string& path, std::string& report, double expectedSeconds = -1.0,
               double toleranceSeconds = 0.001);

// Regular files in a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder);

std::string StatusText(uint8_t status);

}  // namespace hardening
