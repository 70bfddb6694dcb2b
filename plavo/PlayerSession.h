#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "AudioDecoder.h"
#include "AudioOutput.h"
#include "ChunkRing.h"
#include "GainEnvelope.h"
#include "PlaybackClock.h"

namespace plavo {

// The fades of a clip being played, in device frames: the clip starts at
// `startFrame` and is `length` frames long.
struct ClipEnvelope {
    Fades fades;
    int64_t startFrame = 0;
    int64_t length = 0;
};

// One open file: a decode thread fills a ring of chunks, the SDL callback drains
// it. A seek bumps the generation number; chunks of an older generation are
// dropped by the callback, so no stale audio is heard after a seek. The session
// is created paused at the start of the file.
class PlayerSession : public std::enable_shared_from_this<PlayerSession> {
public:
    using EndFunction = void (*)();

    // Null, with the reason in `error`, when the file cannot be played or no
    // audio device opens. `knownLengthUs` > 0 is the file's probed length,
    // taken instead of counting the file again.
    static std::shared_ptr<PlayerSession> Open(const std::string& utf8Path, int64_t knownLengthUs,
                                               int32_t volume, EndFunction onEnd,
                                               std::string& error);
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    void Start();
    // Start, ending by itself at the sample `stopSeconds` falls on.
    void StartUntil(double stopSeconds);
    // Seeks to `startSeconds` and plays to `stopSeconds` as StartUntil does,
    // the clip between them shaped by `fades`.
    void PlayClip(double startSeconds, double stopSeconds, const FadeSeconds& fades);
    void Pause();
    void Stop();
    void SeekSeconds(double seconds);

    double PositionSeconds();
    double DurationSeconds() const { return m_info.durationSeconds; }
    const SourceInfo& Info() const { return m_info; }
    // False when no audio device opened and a silent clock plays instead.
    bool HasAudioDevice() const { return !m_output.Silent(); }

    void SetVolume(int32_t volume) { m_volume.store(volume, std::memory_order_relaxed); }
    int32_t Volume() const { return m_volume.load(std::memory_order_relaxed); }

    // Ends the decode thread and releases the device. The thread is joined
    // unless it is running the end callback; then it is left to finish by
    // itself, so closing never waits for user code.
    void Shutdown();

private:
    PlayerSession(int32_t volume, EndFunction onEnd);

    static void FillTrampoline(void* self, float* out, int frames);
    void FillOutput(float* out, int frames);

    void Run();
    bool FillChunk(AudioChunk& chunk, uint64_t generation);
    bool EndHeard(uint64_t decodeGeneration);
    void SeekFramesLocked(int64_t frame);
    // Plays until `stopFrame`; a clip's envelope, when given, shapes what is
    // played of the generation the call leaves current.
    void PlayLocked(int64_t stopFrame, const ClipEnvelope& envelope = {});
    // Shapes `frames` frames at `out`, the first being device frame `at`, by
    // the clip's envelope when it belongs to `generation`.
    void ShapeByClipEnvelope(float* out, int frames, int64_t at, uint64_t generation) const;
    // The device frame a time on the file's timeline falls on.
    int64_t DeviceFrameAt(double seconds) const;
    int64_t DurationFrames() const;

    AudioDecoder m_decoder;
    AudioOutput m_output;
    SourceInfo m_info;
    int m_rate = 0;
    int m_channels = 0;
    EndFunction m_onEnd;

    std::unique_ptr<ChunkRing> m_ring;
    PlaybackClock m_clock;

    // Shared with the audio callback, which never takes a lock.
    std::atomic<uint64_t> m_generation{1};
    std::atomic<bool> m_playing{false};
    std::atomic<int32_t> m_volume;
    std::atomic<uint64_t> m_endSeenGeneration{0};
    // Playback ends before this device frame (kNoStop: at the end of the file).
    static constexpr int64_t kNoStop = INT64_MAX;
    std::atomic<int64_t> m_stopFrame{kNoStop};
    // The clip's fades, for the generation in m_envelopeGeneration only (0:
    // none). Written before m_stopFrame is released, read after it.
    std::atomic<uint64_t> m_envelopeGeneration{0};
    std::atomic<int64_t> m_envelopeStart{0};
    std::atomic<int64_t> m_envelopeLength{0};
    std::atomic<int64_t> m_fadeInFrames{0};
    std::atomic<int64_t> m_fadeOutFrames{0};
    std::atomic<FadeCurve> m_fadeCurve{FadeCurve::Cosine};
    int m_readOffset = 0;  // callback only: frames already played of the front chunk

    // Shared between the caller and the decode thread under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_seekPending = false;
    int64_t m_seekTarget = 0;
    bool m_ended = false;
    bool m_inEndCallback = false;
    bool m_primed = false;  // the first chunks are queued (or the file is that short)
    std::condition_variable m_primedCv;

    // Decode thread only.
    std::vector<float> m_piece;
    int m_pieceFrames = 0;
    int m_pieceOffset = 0;
    int64_t m_piecePosition = 0;
    bool m_decodedToEnd = false;
    bool m_endQueued = false;

    std::thread m_thread;
};

}  // namespace plavo
