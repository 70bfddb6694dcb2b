#pragma once

#include <string>

#include "FFmpegPtr.h"

// Results of opening a media file; the numbers are the ones the file list
// turns into its messages.
enum ProbeResult : int {
    kProbeOk = 0,
    kProbeCannotOpen = -1,
    kProbeNoStreamInfo = -2,
};

// One opened input: its container, its default audio stream with a decoder,
// and its last video stream (a cover picture included), which is only noted:
// audio work never decodes video, so a video stream FFmpeg cannot decode
// does not stand in the way of the audio. Everything is released when the
// object goes away.
struct InputFile {
    InputFormatPtr format;
    CodecContextPtr audioDecoder;  // allocated when the audio codec has a decoder
    int videoStream = -1;          // noted, never decoded
    int audioStream = -1;
    bool audioDecoderOpen = false;
    // Why opening failed, or why the audio decoder did not open (English,
    // without the path).
    std::string error;

    AVStream* audio() const { return audioStream >= 0 ? format->streams[audioStream] : nullptr; }
};

// Opens `path` (see OpenContainer), picks the streams (the last video stream,
// the default audio stream) and opens the audio decoder; whether it opened is
// left in `audioDecoderOpen`. A file is refused here only for its container.
int OpenMediaFile(const std::string& path, InputFile& input);

// A second, independent opening of the file `opened` reads (see
// ReopenContainer), for a pass that must not move the first one.
int ReopenMediaFile(const AVFormatContext* opened, InputFile& input);

// The same, reading through a byte stream the caller owns (it must outlive
// `input`); `nameHint` only helps FFmpeg guess the format from its extension.
// Lets media held in memory go through exactly the steps a file does.
int OpenMediaStream(AVIOContext* io, const std::string& nameHint, InputFile& input);

// One-line reason for a negative result of OpenMediaFile.
const char* ProbeResultText(int result);

// FFmpeg's short name of a codec id ("mp3", "pcm_s16le"); "none" for 0.
const char* CodecIdName(int codecId);
