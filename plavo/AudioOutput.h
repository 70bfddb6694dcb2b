#pragma once

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plavo {

// One SDL audio device playing interleaved float frames pulled by a callback.
// SDL's audio subsystem is initialised for as long as the device is open, so a
// process-wide SDL_Quit() while nothing plays leaves the next Open working.
class AudioOutput {
public:
    using FillFunction = void (*)(void* user, float* out, int frames);

    AudioOutput() = default;
    ~AudioOutput() { Close(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device near the wanted format, paused. When no device
    // can be opened, a silent clock pulls the callback at real-time speed
    // instead (Silent() tells), so Open always succeeds.
    bool Open(int sampleRate, int channels, FillFunction fill, void* user);
    // From here on `fill` is called from SDL's audio thread.
    void Resume();
    // Stops the callback (waiting for a running one to return) and releases it.
    void Close();

    int SampleRate() const { return m_obtained.freq; }
    int Channels() const { return m_obtained.channels; }
    bool Silent() const { return m_silent; }

private:
    static void SDLCALL Trampoline(void* self, Uint8* stream, int bytes);
    void RunSilentClock();

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_obtained{};
    FillFunction m_fill = nullptr;
    void* m_user = nullptr;

    bool m_silent = false;
    std::thread m_silentClock;
    std::mutex m_silentMutex;
    std::condition_variable m_silentWake;
    bool m_silentStop = false;  // guarded by m_silentMutex
};

}  // namespace plavo
