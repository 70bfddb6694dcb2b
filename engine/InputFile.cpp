#include "InputFile.h"

#include <filesystem>
#include <system_error>

namespace {

// The decoder for one stream, opened; null when none exists or it fails to
// open. `found` tells the two apart.
CodecContextPtr OpenDecoder(AVStream* stream, bool& found, bool& opened) {
    found = false;
    opened = false;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) return nullptr;
    found = true;
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context) return nullptr;
    if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return context;
    context->pkt_timebase = stream->time_base;
    opened = avcodec_open2(context.get(), decoder, nullptr) >= 0;
    return context;
}

// Reads the stream information of an opened container, picks the streams and
// opens their decoders. On failure whatever it opened is released by its
// holders when the caller's object is reset.
int ReadStreams(InputFile& input) {
    AVFormatContext* raw = input.format.get();
    if (avformat_find_stream_info(raw, nullptr) < 0) return kProbeNoStreamInfo;

    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVMediaType type = raw->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO) input.videoStream = int(i);
        if (type == AVMEDIA_TYPE_AUDIO) input.audioStream = int(i);
    }

    bool found = false, opened = false;
    if (input.videoStream >= 0) {
        input.videoDecoder = OpenDecoder(raw->streams[input.videoStream], found, opened);
        if (!found) return kProbeNoVideoDecoder;
        if (!opened) return kProbeVideoDecoderFails;
    }
    if (input.audioStream >= 0) {
        input.audioDecoder = OpenDecoder(raw->streams[input.audioStream], found, opened);
        input.audioDecoderOpen = opened;
    }
    return kProbeOk;
}

int OpenInto(const std::string& path, InputFile& input) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return kProbeCannotOpen;

    // The "file:" prefix keeps a path containing a colon from being read as
    // a network protocol.
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr) != 0)
        return kProbeCannotOpen;
    input.format.reset(raw);
    return ReadStreams(input);
}

int OpenStreamInto(AVIOContext* io, const std::string& nameHint, InputFile& input) {
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr || io == nullptr) {
        avformat_free_context(raw);
        return kProbeCannotOpen;
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&raw, nameHint.c_str(), nullptr, nullptr) != 0) return kProbeCannotOpen;
    input.format.reset(raw);
    return ReadStreams(input);
}

int Finish(int result, InputFile& input) {
    if (result != kProbeOk) input = InputFile{};
    return result;
}

}  // namespace

int OpenMediaFile(const std::string& path, InputFile& input) {
    input = InputFile{};
    return Finish(OpenInto(path, input), input);
}

int OpenMediaStream(AVIOContext* io, const std::string& nameHint, InputFile& input) {
    input = InputFile{};
    return Finish(OpenStreamInto(io, nameHint, input), input);
}

const char* ProbeResultText(int result) {
    switch (result) {
        case kProbeOk:
            return "ok";
        case kProbeCannotOpen:
            return "cannot open";
        case kProbeNoStreamInfo:
            return "cannot read stream information";
        case kProbeNoVideoDecoder:
            return "no decoder for its video stream";
        case kProbeVideoDecoderFails:
            return "cannot open the video decoder";
        default:
            return "unknown error";
    }
}

const char* CodecIdName(int codecId) {
    return codecId == 0 ? "none" : avcodec_get_name(AVCodecID(codecId));
}
