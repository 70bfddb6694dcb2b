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

// Opens the file at `path` and reads its stream information. The file is
// opened once, here, and FFmpeg reads only through that descriptor (see
// InputStream), so an input can never make it open another file or address,
// and what is read is what was checked. Only regular files are opened: a
// folder, a pipe or a device is refused at once, since reading one can block
// or never end. Only local audio and video containers are read: a concat
// list, a playlist or an image sequence is refused ("a list of other files,
// not audio").
OpenStep OpenContainer(const std::string& path, InputFormatPtr& format, std::string& error);

// The same over a byte stream the caller owns and keeps alive as long as
// `format`; `nameHint` only helps FFmpeg guess the format from its extension.
OpenStep OpenContainer(AVIOContext* io, const std::string& nameHint, InputFormatPtr& format,
                       std::string& error);

// A second, independent reading of the file `opened` was opened from (the
// same descriptor's file, not its name), for a pass over its packets that
// must not disturb the first reader's position.
OpenStep ReopenContainer(const AVFormatContext* opened, InputFormatPtr& format, std::string& error);

// The descriptor `format` reads its file through (still the container's), or
// -1 for media a caller feeds from memory.
int InputDescriptor(const AVFormatContext* format);

enum class PacketRead { Packet, End, Failed };

// Reads the next packet of `format`: every reading loop goes through here, so
// that all of them tell an error from the end alike. Only the true end of the
// input is End; a read error, or data in which no packet is found within the
// bound of InputStream, is Failed with its reason in `error` ("read error at
// 00:03:10.200: input/output error").
PacketRead ReadPacket(AVFormatContext* format, AVPacket* packet, std::string& error);

// avformat_seek_file / av_seek_frame on an input opened here: the reading a
// seek does to find its place does not count against the junk bound.
int SeekFile(AVFormatContext* format, int stream, int64_t minTimestamp, int64_t timestamp,
             int64_t maxTimestamp, int flags);
int SeekFrame(AVFormatContext* format, int stream, int64_t timestamp, int flags);

// The stream FFmpeg ranks first among the audio streams (the one marked as
// the default, else the best described), or -1 when there is none.
int DefaultAudioStream(AVFormatContext* format);

enum class DecoderState { Opened, NoDecoder, OpenFailed };

// A decoder for `stream`. On OpenFailed `decoder` still holds the stream's
// parameters (rate, channels, bit rate) for callers that report them.
DecoderState OpenDecoder(const AVStream* stream, CodecContextPtr& decoder, std::string& error);
