/*
 * Opens a container from a path, from an already opened container, or from a byte stream, then
 * picks its streams and opens the audio decoder. Each opener resets the InputFile first and passes
 * the container step's result through Finish, which runs ReadStreams only on success. On any
 * failure the InputFile is cleared back to empty except for its error text, so a caller sees
 * either a set-up input or none.
 */
#include "InputFile.h"

#include "MediaOpen.h"

namespace {

int ProbeResultOf(OpenStep step) {
    switch (step) {
        case OpenStep::Ok:
            return kProbeOk;
        case OpenStep::CannotOpen:
            return kProbeCannotOpen;
        case OpenStep::NoStreamInfo:
            return kProbeNoStreamInfo;
    }
    // Reached only for a value outside the enum, which is then reported as a failure to open.
    return kProbeCannotOpen;
}

// Picks the streams of an opened container and opens the audio decoder. The
// video stream is only noted: a cover is carried by copying its packet, and
// nothing else of a video is ever used, so no video decoder is opened.
int ReadStreams(InputFile& input) {
    AVFormatContext* raw = input.format.get();
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        // With several video streams, the last one found is the one noted.
        if (raw->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) input.videoStream = int(i);
    }
    input.audioStream = DefaultAudioStream(raw);

    if (input.audioStream >= 0) {
        input.audioDecoderOpen = OpenDecoder(raw->streams[input.audioStream], input.audioDecoder,
                                             input.error) == DecoderState::Opened;
    }
    // A missing audio stream, or an audio decoder that fails to open, does not fail the probe;
    // audioDecoderOpen records the latter.
    return kProbeOk;
}

int Finish(int result, InputFile& input) {
    if (result == kProbeOk) result = ReadStreams(input);
    if (result != kProbeOk) {
        // The error is moved out before the reset so that clearing the input does not lose it.
        std::string error = std::move(input.error);
        input = InputFile{};
        input.error = std::move(error);
    }
    return result;
}

}  // namespace

int OpenMediaFile(const std::string& path, InputFile& input) {
    input = InputFile{};
    return Finish(ProbeResultOf(OpenContainer(path, input.format, input.error)), input);
}

int ReopenMediaFile(const AVFormatContext* opened, InputFile& input) {
    input = InputFile{};
    return Finish(ProbeResultOf(ReopenContainer(opened, input.format, input.error)), input);
}

int OpenMediaStream(AVIOContext* io, const std::string& nameHint, InputFile& input) {
    input = InputFile{};
    return Finish(ProbeResultOf(OpenContainer(io, nameHint, input.format, input.error)), input);
}

const char* ProbeResultText(int result) {
    switch (result) {
        case kProbeOk:
            return "ok";
        case kProbeCannotOpen:
            return "cannot open";
        case kProbeNoStreamInfo:
            return "cannot read stream information";
        default:
            return "unknown error";
    }
}

const char* CodecIdName(int codecId) {
    return codecId == 0 ? "none" : avcodec_get_name(AVCodecID(codecId));
}
