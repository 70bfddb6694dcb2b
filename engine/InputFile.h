#pragma once

#include <string>

#include "FFmpegPtr.h"

// Results of opening a media file; the numbers are the ones the file list
// turns into its messages.
enum ProbeResult : int {
    kProbeOk = 0,
    kProbeCannotOpen = -1,
    kProbeNoStreamInfo = -2,
    kProbeNoVideoDecoder = -4,
    kProbeVideoDecoderFails = -5,
};

// One opened input: its container, the last video and the last audio stream,
// and a decoder for each. Everything is released when the object goes away.
struct InputFile {
    InputFormatPtr format;
    CodecContextPtr videoDecoder;
    CodecContextPtr audioDecoder;  // allocated when the audio codec has a decoder
    int videoStream = -1;
    int audioStream = -1;
    bool audioDecoderOpen = false;

    AVStream* audio() const { return audioStream >= 0 ? format->streams[audioStream] : nullptr; }
};

// Opens `path`, reads its stream information, picks the streams (the last one
// of each type wins) and opens their decoders. A video stream must be
// decodable; whether the audio decoder opened is left in `audioDecoderOpen`.
// Only regular files are opened, so a directory, a pipe or a device is
// rejected at once instead of blocking a reader.
int OpenMediaFile(const std::string& path, InputFile& input);

// The same, reading through a byte stream the caller owns (it must outlive
// `input`); `nameHint` only helps FFmpeg guess the format from its extension.
// Lets media held in memory go through exactly the steps a file does.
int OpenMediaStream(AVIOContext* io, const std::string& nameHint, InputFile& input);

// One-line reason for a negative result of OpenMediaFile.
const char* ProbeResultText(int result);

// FFmpeg's short name of a codec id ("mp3", "pcm_s16le"); "none" for 0.
const char* CodecIdName(int codecId);
