#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace plavotest {

// Files generated once per test program into one temporary folder.
struct Fixtures {
    std::string mp3;        // 1.5 s stereo 440 Hz, 44.1 kHz MP3
    std::string wav;        // 1.0 s mono 440 Hz, 22.05 kHz PCM WAV
    std::string withVideo;  // 1.0 s tone beside a small video stream
    std::string videoOnly;  // video and no audio
    std::string text;       // a plain text file
    std::string ramp;       // see WriteRampWav
    std::string sine;       // see WriteSineWav
};
const Fixtures& GetFixtures();

// A mono float WAV whose every sample tells its own position: sample i holds
// kRampLow + kRampSpan * i / frames, so captured output shows which part of the
// file was played.
constexpr int kRampRate = 8000;
constexpr double kRampSeconds = 2.0;
constexpr float kRampLow = 0.1f;
constexpr float kRampSpan = 0.8f;
bool WriteRampWav(const std::string& path, int frames, int sampleRate);
// The file frame a captured ramp sample came from (rounded), or -1 for silence.
long RampFrameOf(float sample, int frames);

// A mono float WAV of kSineSeconds of a constant sine: kSineHertz at
// kSineRate, amplitude kSineAmplitude, started a sixteenth of a period late so
// that no sample is 0 (the first sample played shows where playback began).
constexpr int kSineRate = 8000;
constexpr double kSineSeconds = 3.0;
constexpr double kSineHertz = 1000.0;
constexpr double kSineAmplitude = 0.5;
bool WriteSineWav(const std::string& path);

// Plavo_SetFileName with a narrow path.
void SetFileName(const std::string& path);
// Sets the file name and opens it; the result of Plavo_Open.
int OpenFile(const std::string& path);

double CurrentSeconds();

// Polls `condition` every 5 ms until it holds or `timeout` passes.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

void SleepMs(int ms);

// While alive, newly opened devices write what they play (float frames in the
// device's format) to a file instead of the dummy driver.
class DiskCapture {
public:
    explicit DiskCapture(const std::string& path);
    ~DiskCapture();
    DiskCapture(const DiskCapture&) = delete;
    DiskCapture& operator=(const DiskCapture&) = delete;

    // The captured mono samples; call after the device was closed.
    std::vector<float> Samples() const;
    // How many samples the device has written so far (it writes in blocks).
    size_t WrittenSamples() const;

private:
    std::string m_path;
};

}  // namespace plavotest
