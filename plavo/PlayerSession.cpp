#include "PlayerSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "RangeRules.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace plavo {

namespace {
constexpr int kChunkFrames = 1024;
constexpr size_t kChunkSlots = 16;
constexpr auto kIdleWait = std::chrono::milliseconds(10);
constexpr int kPrimeChunks = 4;
constexpr auto kPrimeTimeout = std::chrono::milliseconds(500);
}  // namespace

PlayerSession::PlayerSession(int32_t volume, EndFunction onEnd)
    : m_onEnd(onEnd), m_volume(volume) {}

PlayerSession::~PlayerSession() {
    // Shutdown() has joined or detached the thread; only the device may remain.
    m_output.Close();
}

std::shared_ptr<PlayerSession> PlayerSession::Open(const std::string& utf8Path,
                                                   int64_t knownLengthUs, int32_t volume,
                                                   EndFunction onEnd, std::string& error) {
    std::shared_ptr<PlayerSession> session(new PlayerSession(volume, onEnd));
    if (!session->m_decoder.Open(utf8Path, knownLengthUs)) {
        error = session->m_decoder.Error();
        return nullptr;
    }
    session->m_info = session->m_decoder.Info();
    if (!session->m_output.Open(session->m_info.sampleRate, session->m_info.channels,
                                &PlayerSession::FillTrampoline, session.get())) {
        error = "no audio output";
        return nullptr;
    }
    session->m_rate = session->m_output.SampleRate();
    session->m_channels = session->m_output.Channels();
    session->m_decoder.SetOutputFormat(session->m_rate, session->m_channels);
    // The ring is sized for the format the device gave, before the device runs.
    session->m_ring = std::make_unique<ChunkRing>(
        kChunkSlots, static_cast<size_t>(kChunkFrames) * session->m_channels);
    session->m_output.Resume();
    session->m_thread = std::thread([self = session] { self->Run(); });
    // A Start right after the open should not begin with an underrun: give the
    // decode thread a moment to queue the first chunks.
    std::unique_lock lock(session->m_mutex);
    session->m_primedCv.wait_for(lock, kPrimeTimeout, [&] { return session->m_primed; });
    return session;
}

void PlayerSession::Shutdown() {
    bool inEndCallback;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_playing.store(false);
        inEndCallback = m_inEndCallback;
    }
    m_wake.notify_all();
    m_output.Close();
    if (!m_thread.joinable()) return;
    // Never wait for user code: a thread inside the end callback (which may be
    // waiting for this very caller) finishes by itself and releases the session
    // through its own reference. Once m_stop is set it calls no user code again.
    if (inEndCallback || m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

int64_t PlayerSession::DurationFrames() const {
    return static_cast<int64_t>(std::llround(m_info.durationSeconds * m_rate));
}

void PlayerSession::SeekFramesLocked(int64_t frame) {
    const int64_t duration = DurationFrames();
    if (duration > 0) frame = std::min(frame, duration);
    m_seekTarget = std::max<int64_t>(frame, 0);
    m_seekPending = true;
    m_ended = false;
    m_generation.fetch_add(1);
    m_wake.notify_all();
}

void PlayerSession::PlayLocked(int64_t stopFrame, const ClipEnvelope& envelope) {
    if (m_stop) return;
    if (m_ended) SeekFramesLocked(0);
    const bool shaped = envelope.fades.Any();
    m_envelopeStart.store(envelope.startFrame, std::memory_order_relaxed);
    m_envelopeLength.store(envelope.length, std::memory_order_relaxed);
    m_fadeInFrames.store(envelope.fades.in, std::memory_order_relaxed);
    m_fadeOutFrames.store(envelope.fades.out, std::memory_order_relaxed);
    m_fadeCurve.store(envelope.fades.curve, std::memory_order_relaxed);
    m_envelopeGeneration.store(shaped ? m_generation.load() : 0, std::memory_order_relaxed);
    m_stopFrame.store(stopFrame, std::memory_order_release);
    m_playing.store(true);
}

void PlayerSession::Start() {
    std::lock_guard lock(m_mutex);
    PlayLocked(kNoStop);
}

void PlayerSession::StartUntil(double stopSeconds) {
    const int64_t stop = DeviceFrameAt(stopSeconds);
    std::lock_guard lock(m_mutex);
    PlayLocked(stop);
}

void PlayerSession::PlayClip(double startSeconds, double stopSeconds, const FadeSeconds& fades) {
    const int64_t start = DeviceFrameAt(startSeconds);
    const int64_t stop = DeviceFrameAt(stopSeconds);
    std::lock_guard lock(m_mutex);
    if (m_stop) return;
    SeekFramesLocked(start);
    // A stop past the end of the file ends the clip with the file, as a cut
    // of that range ends with the audio: the fade out ends there.
    const int64_t duration = DurationFrames();
    const int64_t end = duration > 0 ? std::min(stop, duration) : stop;
    ClipEnvelope envelope;
    envelope.fades = FadesAtRate(fades, m_rate);
    envelope.startFrame = m_seekTarget;
    envelope.length = std::max<int64_t>(end - m_seekTarget, 0);
    PlayLocked(stop, envelope);
}

void PlayerSession::ShapeByClipEnvelope(float* out, int frames, int64_t at,
                                        uint64_t generation) const {
    if (m_envelopeGeneration.load(std::memory_order_relaxed) != generation) return;
    const Fades fades{m_fadeInFrames.load(std::memory_order_relaxed),
                      m_fadeOutFrames.load(std::memory_order_relaxed),
                      m_fadeCurve.load(std::memory_order_relaxed)};
    const int64_t start = m_envelopeStart.load(std::memory_order_relaxed);
    ApplyFades(fades, m_envelopeLength.load(std::memory_order_relaxed), at - start, out, frames,
               m_channels);
}

int64_t PlayerSession::DeviceFrameAt(double seconds) const {
    if (!std::isfinite(seconds)) seconds = 0.0;
    // The cut's own rule on the file's timeline, so that a previewed range
    // starts and ends on the samples a cut of it does; then the device's rate
    // when the device plays at another one.
    const int sourceRate = m_info.sampleRate > 0 ? m_info.sampleRate : m_rate;
    const double limit = 1e7;  // far beyond any file; keeps the conversion defined
    int64_t frame = SecondsToSample(std::clamp(seconds, 0.0, limit), sourceRate);
    if (m_rate != sourceRate && sourceRate > 0)
        frame = av_rescale_rnd(frame, m_rate, sourceRate, AV_ROUND_NEAR_INF);
    return std::max<int64_t>(frame, 0);
}

void PlayerSession::Pause() {
    std::lock_guard lock(m_mutex);
    m_playing.store(false);
}

void PlayerSession::Stop() {
    std::lock_guard lock(m_mutex);
    m_playing.store(false);
    m_stopFrame.store(kNoStop, std::memory_order_release);
    SeekFramesLocked(0);
}

void PlayerSession::SeekSeconds(double seconds) {
    const int64_t frame = DeviceFrameAt(seconds);
    std::lock_guard lock(m_mutex);
    if (m_stop) return;
    SeekFramesLocked(frame);
}

double PlayerSession::PositionSeconds() {
    std::lock_guard lock(m_mutex);
    if (m_rate <= 0) return 0.0;
    const PlaybackSnapshot snapshot = m_clock.Read();
    int64_t frame = m_seekTarget;
    if (!m_seekPending && snapshot.generation == m_generation.load())
        frame = HeardFrame(snapshot, MonotonicNowNs(), m_rate);
    const int64_t duration = DurationFrames();
    if (duration > 0) frame = std::min(frame, duration);
    return static_cast<double>(std::max<int64_t>(frame, 0)) / m_rate;
}

void PlayerSession::FillTrampoline(void* self, float* out, int frames) {
    static_cast<PlayerSession*>(self)->FillOutput(out, frames);
}

void PlayerSession::FillOutput(float* out, int frames) {
    const uint64_t generation = m_generation.load(std::memory_order_acquire);
    int written = 0;
    int64_t endFrame = 0;
    if (!m_playing.load(std::memory_order_acquire)) {
        // Paused: still make room for audio decoded after a seek, so that
        // playback resumes at once.
        while (const AudioChunk* chunk = m_ring->Front()) {
            if (chunk->generation == generation) break;
            m_ring->PopFront();
            m_readOffset = 0;
        }
    } else {
        const float gain = static_cast<float>(m_volume.load(std::memory_order_relaxed)) / 65535.0f;
        const int64_t stopFrame = m_stopFrame.load(std::memory_order_acquire);
        while (written < frames) {
            const AudioChunk* chunk = m_ring->Front();
            if (chunk == nullptr) break;
            if (chunk->generation != generation) {
                m_ring->PopFront();
                m_readOffset = 0;
                continue;
            }
            if (chunk->endOfFile) {
                // Left in the ring: a later seek drops it as stale.
                m_endSeenGeneration.store(generation, std::memory_order_release);
                break;
            }
            // The stop position ends playback at its sample, as the end of the
            // file does; the rest of the buffer is silence.
            const int64_t at = chunk->startFrame + m_readOffset;
            if (at >= stopFrame) {
                m_endSeenGeneration.store(generation, std::memory_order_release);
                break;
            }
            const int count = static_cast<int>(std::min<int64_t>(
                std::min(chunk->frames - m_readOffset, frames - written), stopFrame - at));
            const float* from =
                chunk->samples.data() + static_cast<size_t>(m_readOffset) * m_channels;
            float* to = out + static_cast<size_t>(written) * m_channels;
            for (int i = 0; i < count * m_channels; ++i) to[i] = from[i] * gain;
            ShapeByClipEnvelope(to, count, at, generation);
            m_readOffset += count;
            written += count;
            endFrame = chunk->startFrame + m_readOffset;
            if (m_readOffset == chunk->frames) {
                m_ring->PopFront();
                m_readOffset = 0;
            }
        }
    }
    std::memset(out + static_cast<size_t>(written) * m_channels, 0,
                static_cast<size_t>(frames - written) * m_channels * sizeof(float));
    if (written > 0) m_clock.Publish({generation, endFrame, written, MonotonicNowNs()});
}

// Fills one chunk from the decoder, carrying over what the last decoded piece
// had left. Returns false when the chunk is to be dropped (nothing to commit).
bool PlayerSession::FillChunk(AudioChunk& chunk, uint64_t generation) {
    chunk.generation = generation;
    chunk.frames = 0;
    chunk.endOfFile = false;
    while (chunk.frames < kChunkFrames) {
        if (m_pieceOffset == m_pieceFrames) {
            if (m_decodedToEnd) break;
            m_pieceOffset = 0;
            if (m_decoder.Decode(m_piece, m_pieceFrames, m_piecePosition) ==
                DecodeStatus::EndOfFile) {
                m_pieceFrames = 0;
                m_decodedToEnd = true;
                break;
            }
            continue;
        }
        const int64_t position = m_piecePosition + m_pieceOffset;
        if (chunk.frames == 0) {
            chunk.startFrame = position;
        } else if (position != chunk.startFrame + chunk.frames) {
            break;  // a gap in the time line starts a new chunk
        }
        const int count = std::min(m_pieceFrames - m_pieceOffset, kChunkFrames - chunk.frames);
        std::memcpy(chunk.samples.data() + static_cast<size_t>(chunk.frames) * m_channels,
                    m_piece.data() + static_cast<size_t>(m_pieceOffset) * m_channels,
                    static_cast<size_t>(count) * m_channels * sizeof(float));
        chunk.frames += count;
        m_pieceOffset += count;
    }
    if (chunk.frames == 0 && m_decodedToEnd) {
        chunk.endOfFile = true;
        m_endQueued = true;
    }
    return chunk.frames > 0 || chunk.endOfFile;
}

// True once the audio callback has reached the end marker of the current
// generation and the device has played the last buffer before it.
bool PlayerSession::EndHeard(uint64_t decodeGeneration) {
    const uint64_t generation = m_generation.load();
    if (decodeGeneration != generation || m_seekPending) return false;
    if (!m_playing.load() || m_ended) return false;
    if (m_endSeenGeneration.load(std::memory_order_acquire) != generation) return false;
    const PlaybackSnapshot snapshot = m_clock.Read();
    if (snapshot.generation != generation) return true;  // nothing was left to play
    return HeardFrame(snapshot, MonotonicNowNs(), m_rate) >= snapshot.endFrame;
}

void PlayerSession::Run() {
    uint64_t decodeGeneration = m_generation.load();
    int committed = 0;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_seekPending) {
            const int64_t target = m_seekTarget;
            decodeGeneration = m_generation.load();
            m_seekPending = false;
            lock.unlock();
            m_decoder.Seek(target);
            m_pieceFrames = m_pieceOffset = 0;
            m_decodedToEnd = m_endQueued = false;
            lock.lock();
            continue;
        }
        if (!m_endQueued) {
            if (AudioChunk* chunk = m_ring->BeginWrite()) {
                lock.unlock();
                if (FillChunk(*chunk, decodeGeneration)) {
                    m_ring->CommitWrite();
                    ++committed;
                }
                lock.lock();
                if (!m_primed && (committed >= kPrimeChunks || m_endQueued)) {
                    m_primed = true;
                    m_primedCv.notify_all();
                }
                continue;
            }
        }
        // The callback marks the end it met: the file's or the stop position's.
        if (EndHeard(decodeGeneration)) {
            m_ended = true;
            m_playing.store(false);
            m_inEndCallback = true;
            lock.unlock();
            // No lock is held here: the callback may stop or close the player.
            if (m_onEnd) m_onEnd();
            lock.lock();
            m_inEndCallback = false;
            continue;
        }
        m_wake.wait_for(lock, kIdleWait);
    }
}

}  // namespace plavo
