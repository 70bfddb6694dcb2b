#pragma once

#include <cstdint>
#include <string>

#include "FFmpegPtr.h"

// What the job asks of the encoder of one output.
struct EncoderSettings {
    int32_t codecId = 0;  // codec id as the job gives it (0x15001 is MP3)
    int64_t bitRate = 0;
    int sampleRate = 0;
    int channels = 0;
};

inline constexpr int32_t kCodecIdMp3 = 0x15001;

// The encoder for one of the codec ids a job may name; null for any other id
// or when this FFmpeg build has no encoder for it. MP3 is always LAME, picked
// by name because the build carries a second MP3 encoder.
const AVCodec* FindEncoderForId(int32_t codecId);

// The rate an output of `rate` Hz audio gets: the lowest the encoder supports
// at or above it, so no bandwidth is lost, else the highest it supports (the
// rate itself when the encoder takes any).
int SupportedRateFor(const AVCodec* encoder, int rate);

// Why the MP3 encoder cannot make an output with these settings, naming the
// values it accepts; empty when it can.
std::string Mp3SettingsProblem(const EncoderSettings& settings);

// A sample format the encoder accepts: the decoder's own format (or its planar
// twin) when possible, so that no precision is lost on the way.
AVSampleFormat ChooseSampleFormat(const AVCodec* encoder, AVSampleFormat decoderFormat);
