// Fuzzes the preview player: open, play, seek (also to absurd positions),
// pause, stop and close on arbitrary bytes. A crash, a sanitizer report, a
// hang or a getter reporting a position outside the file is a finding.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "FuzzInput.h"
#include "Plavo.h"

namespace {

std::atomic<int> g_endCallbacks{0};

void OnEnd() {
    g_endCallbacks.fetch_add(1, std::memory_order_relaxed);
}

// Seek targets: mostly ordinary fractions, sometimes the values a broken
// caller could pass.
float FractionFrom(uint8_t byte) {
    static const float kOdd[] = {NAN, INFINITY, -INFINITY, -1.0f, 2.0f, 1e30f, -0.0f, 1.0f};
    if (byte & 0x80) return kOdd[byte & 7];
    return float(byte) / 127.0f;
}

double SecondsFrom(uint8_t byte) {
    static const double kOdd[] = {NAN, INFINITY, -INFINITY, -5.0, 1e300, 86400.0, -0.0, 0.0};
    if (byte & 0x80) return kOdd[byte & 7];
    return byte * 0.05;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Plavo_Initialize(&OnEnd, nullptr, L"zorvanifuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile input(data, size, 4);
    if (!input.ok()) return 0;
    const std::wstring widePath(input.path().begin(), input.path().end());
    Plavo_SetFileName(widePath.c_str());
    if (Plavo_Open() != -1) {
        int32_t kind = 0, channels = 0;
        Plavo_GetMideaType(&kind, &channels);
        double duration = -1;
        Plavo_GetDuration(&duration);
        fuzz::Trap(std::isfinite(duration) && duration >= 0);

        Plavo_Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(input.trailer(0) % 4));
        Plavo_SetPos(FractionFrom(input.trailer(1)));
        if (input.trailer(2) & 1) Plavo_Pause();
        Plavo_SetCurrentPosition(SecondsFrom(input.trailer(3)));
        Plavo_Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

        float fraction = -1;
        double seconds = -1;
        Plavo_GetPos(&fraction);
        Plavo_GetCurrentPosition(&seconds);
        fuzz::Trap(fraction >= 0.0f && fraction <= 1.0f);
        // A file that does not tell its duration reports 0 and plays on past it.
        fuzz::Trap(seconds >= 0.0 && (duration == 0.0 || seconds <= duration + 0.001));
        Plavo_Stop();
    }
    Plavo_Close();
    return 0;
}
