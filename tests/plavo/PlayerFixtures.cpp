/*
 * Generates the test media once per program into one temporary folder, and wraps the player's C
 * calls for tests. MakeFixtures makes every file, using the ffmpeg helpers for the encoded ones
 * and its own writers for the float WAVs, and aborts on the first failure. GetFixtures keeps the
 * result in a function-local static, so only the first caller pays for generation. WriteFloatWav
 * lays out the RIFF header byte by byte through PutU32 and PutU16. DiskCapture sets SDL's
 * audio-driver environment variables so that devices opened while it lives write to a file, which
 * Samples and WrittenSamples read back as floats.
 */
#include "PlayerFixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "Plavo.h"
#include "WideText.h"

namespace plavotest {

namespace {

// Emits the value as little-endian bytes whatever the host order is; char(v) keeps only the low
// byte, so 0x2C becomes 2C 00 00 00.
void PutU32(std::ofstream& out, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}
void PutU16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

Fixtures MakeFixtures() {
    // Static so the folder outlives this call and every fixture path stays valid for the whole
    // program.
    static testsupport::TempDir dir;
    Fixtures f;
    f.mp3 = dir.file("tone.mp3");
    f.wav = dir.file("tone.wav");
    f.withVideo = dir.file("clip.mp4");
    f.videoOnly = dir.file("picture.mp4");
    f.text = dir.file("notes.txt");
    f.ramp = dir.file("ramp.wav");
    f.sine = dir.file("sine.wav");
    // The && chain skips every later generation step once one fails.
    bool ok = testsupport::MakeTone(f.mp3,
                                    {1.5, 44100, 2, 440.0, {"-c:a", "libmp3lame", "-b:a", "128k"}});
    ok = ok && testsupport::MakeTone(f.wav, {1.0, 22050, 1, 440.0, {"-c:a", "pcm_s16le"}});
    // Muxes a test picture with a sine tone; -shortest ends the output at the shorter of the two
    // one-second inputs.
    ok = ok && testsupport::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1",
                                       "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:v",
                                       "mpeg4", "-c:a", "aac", "-shortest", f.withVideo});
    ok = ok && testsupport::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1",
                                       "-c:v", "mpeg4", f.videoOnly});
    std::ofstream(f.text) << "These are notes, not sound.\n";
    // 8000 * 2.0 gives 16000 frames.
    ok = ok && WriteRampWav(f.ramp, static_cast<int>(kRampRate * kRampSeconds), kRampRate);
    ok = ok && WriteSineWav(f.sine);
    // Aborts instead of returning, so no test runs against half-made fixtures.
    if (!ok) std::abort();
    return f;
}

}  // namespace

const Fixtures& GetFixtures() {
    static const Fixtures fixtures = MakeFixtures();
    return fixtures;
}

namespace {

// A mono 32-bit float WAV of `samples`.
bool WriteFloatWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * 4;
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 ("WAVE") + 8 (fmt header) + 16 (fmt
    // body) + 8 (data header) = 36, plus the samples.
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 3);  // IEEE float
    PutU16(out, 1);
    PutU32(out, static_cast<uint32_t>(sampleRate));
    // Byte rate is one channel of 4-byte samples, so 8000 Hz gives 32000.
    PutU32(out, static_cast<uint32_t>(sampleRate) * 4);
    PutU16(out, 4);
    PutU16(out, 32);
    out.write("data", 4);
    PutU32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    // The stream state is checked only once at the end, so a failure to open or to write any part
    // returns false.
    return static_cast<bool>(out);
}

}  // namespace

bool WriteSineWav(const std::string& path) {
    // 8000 * 3.0 gives 24000 frames.
    const int frames = static_cast<int>(kSineRate * kSineSeconds);
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // At 1000 Hz and 8000 Hz a period spans 8 samples, so the phase steps by pi/4 from pi/8.
        // It never lands on a multiple of pi, which means no sample is zero. The first sample is
        // 0.5 * sin(pi/8), about 0.19.
        const double phase = 2 * M_PI * (kSineHertz * i / kSineRate + 1.0 / 16);
        samples[static_cast<size_t>(i)] = static_cast<float>(kSineAmplitude * std::sin(phase));
    }
    return WriteFloatWav(path, samples, kSineRate);
}

bool WriteRampWav(const std::string& path, int frames, int sampleRate) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Values run from 0.1 up to just under 0.9. With 16000 frames, frame 8000 holds 0.5.
        samples[static_cast<size_t>(i)] =
            kRampLow + kRampSpan * static_cast<float>(i) / static_cast<float>(frames);
    }
    return WriteFloatWav(path, samples, sampleRate);
}

long RampFrameOf(float sample, int frames) {
    // Ramp samples never fall below 0.1, so anything near zero is taken as silence.
    if (std::fabs(sample) < 1e-6f) return -1;
    // Inverts the ramp: 0.5 with 16000 frames gives (0.4 / 0.8) * 16000 = 8000. lround absorbs
    // float error.
    return std::lround((sample - kRampLow) / kRampSpan * frames);
}

void SetFileName(const std::string& path) {
    std::wstring wide;
    // The player takes wide strings, so the UTF-8 path is converted first.
    plavo::Utf8ToWide(path, wide);
    Plavo_SetFileName(wide.c_str());
}

int OpenFile(const std::string& path) {
    SetFileName(path);
    return Plavo_Open();
}

double CurrentSeconds() {
    // Starts at -1, which is what comes back if the call leaves it unwritten.
    double seconds = -1.0;
    Plavo_GetCurrentPosition(&seconds);
    return seconds;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so it runs at least once even with a zero
    // timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DiskCapture::DiskCapture(const std::string& path) : m_path(path) {
    // Overwrites any existing value. Only devices opened after this point pick it up.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
}

DiskCapture::~DiskCapture() {
    // Switches to the dummy driver rather than restoring whatever value was there before.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
}

std::vector<float> DiskCapture::Samples() const {
    std::ifstream in(m_path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Integer division drops a trailing partial float.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

size_t DiskCapture::WrittenSamples() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(m_path, error);
    // A file that does not exist yet counts as 0 samples instead of throwing.
    return error ? 0 : static_cast<size_t>(bytes) / sizeof(float);
}

}  // namespace plavotest
