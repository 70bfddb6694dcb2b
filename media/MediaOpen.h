#pragma once

#include <string>

#include "FFmpegPtr.h"

// The first steps of reading any media: opening the container, choosing its
// audio stream and opening a decoder. The engine, the preview player and the
// tests all open media through these, so they accept and refuse the same
// files and read the same stream. Every failure comes with its cause in
// English (without the path; the caller names the file).

// FFmpeg's text for one of its error codes ("Invalid data found when
// processing input").
std::string FFmpegErrorText(int code);

enum class OpenStep { Ok, CannotOpen, NoStreamInfo };

// Opens the file at `path` and reads its stream information. Only regular
// files are opened: a folder, a pipe or a device is refused at once, since
// reading one can block or never end. The path goes to FFmpeg with the
// "file:" prefix, so a name containing a colon is never read as a protocol.
OpenStep OpenContainer(const std::string& path, InputFormatPtr& format, std::string& error);

// The same over a byte stream the caller owns and keeps alive as long as
// `format`; `nameHint` only helps FFmpeg guess the format from its extension.
OpenStep OpenContainer(AVIOContext* io, const std::string& nameHint, InputFormatPtr& format,
                       std::string& error);

// The stream FFmpeg ranks first among the audio streams (the one marked as
// the default, else the best described), or -1 when there is none.
int DefaultAudioStream(AVFormatContext* format);

enum class DecoderState { Opened, NoDecoder, OpenFailed };

// A decoder for `stream`. On OpenFailed `decoder` still holds the stream's
// parameters (rate, channels, bit rate) for callers that report them.
DecoderState OpenDecoder(const AVStream* stream, CodecContextPtr& decoder, std::string& error);
