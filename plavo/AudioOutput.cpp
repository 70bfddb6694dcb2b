#include "AudioOutput.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace plavo {

namespace {

// SDL's subsystem reference count is not thread-safe; the player can close a
// device from its own thread while the caller opens the next one.
std::mutex& SdlMutex() {
    static std::mutex mutex;
    return mutex;
}

// The one place SDL is started in this program. SDL would otherwise turn
// SIGINT and SIGTERM into a quit event that nobody reads, and a window or a
// terminal command would no longer end on them; each program handles those
// signals itself. Call with SdlMutex held.
bool StartSdlAudio() {
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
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
    m_fill = fill;
    m_user = user;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate > 0 ? sampleRate : 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(DeviceChannels(channels));
    wanted.samples = BufferFrames(wanted.freq);
    wanted.callback = &AudioOutput::Trampoline;
    wanted.userdata = this;
    {
        std::lock_guard lock(SdlMutex());
        if (StartSdlAudio()) {
            m_device = SDL_OpenAudioDevice(
                nullptr, 0, &wanted, &m_obtained,
                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
            if (m_device != 0) return true;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    // Without a sound card the preview still runs: the same callback is pulled
    // at real-time speed by a clock of our own, so positions, seeks and the end
    // of a clip behave as they would with sound.
    m_obtained = wanted;
    m_silent = true;
    return true;
}

void AudioOutput::Resume() {
    if (m_device != 0) {
        SDL_PauseAudioDevice(m_device, 0);
    } else if (m_silent && !m_silentClock.joinable()) {
        m_silentStop = false;
        m_silentClock = std::thread([this] { RunSilentClock(); });
    }
}

void AudioOutput::Close() {
    if (m_silentClock.joinable()) {
        {
            std::lock_guard lock(m_silentMutex);
            m_silentStop = true;
        }
        m_silentWake.notify_all();
        m_silentClock.join();
    }
    m_silent = false;
    std::lock_guard lock(SdlMutex());
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::RunSilentClock() {
    using Clock = std::chrono::steady_clock;
    const int rate = m_obtained.freq;
    const int period = m_obtained.samples;
    std::vector<float> scratch(size_t(period) * m_obtained.channels);
    const Clock::time_point begin = Clock::now();
    int64_t pulled = 0;
    std::unique_lock lock(m_silentMutex);
    while (!m_silentStop) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count();
        const int64_t due = elapsed * rate / 1000000;
        while (pulled + period <= due && !m_silentStop) {
            lock.unlock();
            m_fill(m_user, scratch.data(), period);
            lock.lock();
            pulled += period;
        }
        const auto next = begin + std::chrono::microseconds((pulled + period) * 1000000 / rate);
        m_silentWake.wait_until(lock, next, [this] { return m_silentStop; });
    }
}

void SDLCALL AudioOutput::Trampoline(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    const int frameBytes = static_cast<int>(sizeof(float)) * output->m_obtained.channels;
    output->m_fill(output->m_user, reinterpret_cast<float*>(stream), bytes / frameBytes);
}

}  // namespace plavo
