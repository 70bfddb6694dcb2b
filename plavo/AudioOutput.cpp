#include "AudioOutput.h"

#include <mutex>

namespace plavo {

namespace {

// SDL's subsystem reference count is not thread-safe; the player can close a
// device from its own thread while the caller opens the next one.
std::mutex& SdlMutex() {
    static std::mutex mutex;
    return mutex;
}

int DeviceChannels(int channels) {
    switch (channels) {
        case 1:
        case 2:
        case 4:
        case 6:
        case 8:
            return channels;
        default:
            return 2;
    }
}

// About 20 ms per callback at any rate: short enough for a prompt pause and an
// exact position, long enough not to underrun.
Uint16 BufferFrames(int sampleRate) {
    Uint16 frames = 256;
    while (frames < 4096 && frames * 50 < sampleRate) frames *= 2;
    return frames;
}

}  // namespace

bool AudioOutput::Open(int sampleRate, int channels, FillFunction fill, void* user) {
    Close();
    std::lock_guard lock(SdlMutex());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    m_fill = fill;
    m_user = user;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate > 0 ? sampleRate : 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(DeviceChannels(channels));
    wanted.samples = BufferFrames(wanted.freq);
    wanted.callback = &AudioOutput::Trampoline;
    wanted.userdata = this;
    m_device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &m_obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void AudioOutput::Resume() {
    if (m_device != 0) SDL_PauseAudioDevice(m_device, 0);
}

void AudioOutput::Close() {
    std::lock_guard lock(SdlMutex());
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL AudioOutput::Trampoline(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    const int frameBytes = static_cast<int>(sizeof(float)) * output->m_obtained.channels;
    output->m_fill(output->m_user, reinterpret_cast<float*>(stream), bytes / frameBytes);
}

}  // namespace plavo
