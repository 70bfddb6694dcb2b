#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <memory>

// Owning holders for every FFmpeg object the program and its tests use: each
// one releases its object with the matching FFmpeg free function, so every
// early return of a set-up step cleans up without a hand-written path.

// What an input container context owns through its `opaque` field: the
// byte stream it reads a file through (InputStream). It goes after the
// container, which reads from it until it is closed.
struct OwnedInput {
    virtual ~OwnedInput() = default;
};
struct InputFormatCloser {
    void operator()(AVFormatContext* c) const {
        const OwnedInput* owned = c != nullptr ? static_cast<OwnedInput*>(c->opaque) : nullptr;
        avformat_close_input(&c);
        delete owned;
    }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct AudioFifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
// A byte stream made with avio_alloc_context; its buffer (which FFmpeg may
// have replaced while reading) goes with it.
struct IoContextFreer {
    void operator()(AVIOContext* io) const {
        if (io != nullptr) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoFreer>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFreer>;
