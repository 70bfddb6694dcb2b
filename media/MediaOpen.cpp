#include "MediaOpen.h"

#include <filesystem>
#include <system_error>

#include "MpegAudioSniff.h"

namespace {

// Why a path that exists is not opened.
const char* NotRegularReason(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::directory:
            return "a folder, not a file";
        case std::filesystem::file_type::fifo:
            return "a named pipe, not a regular file";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block:
            return "a device, not a regular file";
        case std::filesystem::file_type::socket:
            return "a socket, not a regular file";
        default:
            return "not a regular file";
    }
}

OpenStep ReadStreamInfo(AVFormatContext* format, std::string& error) {
    const int result = avformat_find_stream_info(format, nullptr);
    if (result >= 0) return OpenStep::Ok;
    error = "cannot read the stream information: " + FFmpegErrorText(result);
    return OpenStep::NoStreamInfo;
}

}  // namespace

std::string FFmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

OpenStep OpenContainer(const std::string& path, InputFormatPtr& format, std::string& error) {
    format.reset();
    if (path.empty()) {
        error = "no file name given";
        return OpenStep::CannotOpen;
    }
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    if (failure) {
        error = failure.message();
        return OpenStep::CannotOpen;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        error = NotRegularReason(status.type());
        return OpenStep::CannotOpen;
    }
    AVFormatContext* raw = nullptr;
    const AVInputFormat* forced = LooksLikeMpegAudio(path) ? av_find_input_format("mp3") : nullptr;
    const int result = avformat_open_input(&raw, ("file:" + path).c_str(), forced, nullptr);
    if (result != 0) {
        error = FFmpegErrorText(result);
        return OpenStep::CannotOpen;
    }
    format.reset(raw);
    return ReadStreamInfo(raw, error);
}

OpenStep OpenContainer(AVIOContext* io, const std::string& nameHint, InputFormatPtr& format,
                       std::string& error) {
    format.reset();
    AVFormatContext* raw = io != nullptr ? avformat_alloc_context() : nullptr;
    if (raw == nullptr) {
        error = io == nullptr ? "no byte stream given" : FFmpegErrorText(AVERROR(ENOMEM));
        return OpenStep::CannotOpen;
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    const int result = avformat_open_input(&raw, nameHint.c_str(), nullptr, nullptr);
    if (result != 0) {
        error = FFmpegErrorText(result);
        return OpenStep::CannotOpen;
    }
    format.reset(raw);
    return ReadStreamInfo(raw, error);
}

int DefaultAudioStream(AVFormatContext* format) {
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return index >= 0 ? index : -1;
}

DecoderState OpenDecoder(const AVStream* stream, CodecContextPtr& decoder, std::string& error) {
    decoder.reset();
    const AVCodecID id = stream->codecpar->codec_id;
    const AVCodec* codec = avcodec_find_decoder(id);
    if (codec == nullptr) {
        error = std::string("no decoder for ") + avcodec_get_name(id);
        return DecoderState::NoDecoder;
    }
    decoder.reset(avcodec_alloc_context3(codec));
    if (!decoder) {
        error = FFmpegErrorText(AVERROR(ENOMEM));
        return DecoderState::OpenFailed;
    }
    int result = avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    if (result >= 0) {
        decoder->pkt_timebase = stream->time_base;
        result = avcodec_open2(decoder.get(), codec, nullptr);
    }
    if (result < 0) {
        error = std::string("the ") + codec->name +
                " decoder does not open: " + FFmpegErrorText(result);
        return DecoderState::OpenFailed;
    }
    return DecoderState::Opened;
}
