#pragma once

#include <SDL.h>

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

    // Opens the default device near the wanted format, paused. False when no
    // device can be opened.
    bool Open(int sampleRate, int channels, FillFunction fill, void* user);
    // From here on `fill` is called from SDL's audio thread.
    void Resume();
    // Stops the callback (waiting for a running one to return) and releases it.
    void Close();

    int SampleRate() const { return m_obtained.freq; }
    int Channels() const { return m_obtained.channels; }

private:
    static void SDLCALL Trampoline(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_obtained{};
    FillFunction m_fill = nullptr;
    void* m_user = nullptr;
};

}  // namespace plavo
