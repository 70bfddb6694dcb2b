#include "PacketSamples.h"

#include "FrameHeader.h"

namespace {

// Samples at 48 kHz of one Opus frame, by the configuration number in the
// top five bits of the first byte (SILK, hybrid, CELT modes).
int OpusFrameSamples(int config) {
    if (config < 12) return (config & 3) == 3 ? 2880 : 480 << (config & 3);
    if (config < 16) return 480 << (config & 1);
    return 120 << (config & 3);
}

int64_t OpusSamples(const AVPacket* packet) {
    if (packet->size < 1) return -1;
    const uint8_t toc = packet->data[0];
    int frames = 1;
    switch (toc & 3) {
        case 0:
            frames = 1;
            break;
        case 1:
        case 2:
            frames = 2;
            break;
        default:
            if (packet->size < 2) return -1;
            frames = packet->data[1] & 0x3F;
            break;
    }
    return int64_t(frames) * OpusFrameSamples(toc >> 3);
}

// The frame length of the codec's setup atom (32-bit size, "alac", 32-bit
// version, then the frame length); 0 when there is none.
int64_t AlacFrameLength(const AVCodecParameters* codec) {
    if (codec->extradata == nullptr || codec->extradata_size < 16) return 0;
    const uint8_t* atom = codec->extradata;
    return (int64_t(atom[12]) << 24) | (atom[13] << 16) | (atom[14] << 8) | atom[15];
}

// The first element's header: element type (3 bits), instance tag (4),
// 12 unused bits, "has size" (1), extra bits (2), "not compressed" (1), then
// with "has size" the frame's sample count in 32 bits; without it the frame
// is of the stream's frame length.
int64_t AlacSamples(const AVCodecParameters* codec, const AVPacket* packet) {
    const int64_t frameLength = AlacFrameLength(codec);
    if (packet->size < 7 || frameLength <= 0) return -1;
    const uint8_t* p = packet->data;
    const bool hasSize = (p[2] & 0x10) != 0;
    if (!hasSize) return frameLength;
    // Bytes 2 to 6 hold bits 16 to 55; the count is bits 23 to 54.
    const uint64_t bits = (uint64_t(p[2]) << 32) | (uint64_t(p[3]) << 24) | (uint64_t(p[4]) << 16) |
                          (uint64_t(p[5]) << 8) | p[6];
    const int64_t count = int64_t((bits >> 1) & 0xFFFFFFFFu);
    // The decoder refuses more than the frame length.
    return count <= frameLength ? count : -1;
}

// 0 for bytes that do not start with a frame header; otherwise left to
// FFmpeg's count (a packet of some containers holds several frames).
int64_t MpegAudioSamples(const AVPacket* packet) {
    if (packet->size < 4) return 0;
    return mp3::ParseFrameHeader(packet->data) ? -1 : 0;
}

// Bytes after the header byte of an AMR frame, by frame type.
constexpr uint8_t kAmrNbPayload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kAmrWbPayload[16] = {17, 23, 32, 36, 40, 46, 50, 58, 60, 5, 0, 0, 0, 0, 0, 0};

// A packet of AMR frames (one in a raw AMR file, possibly several in 3GP),
// each a header byte whose bits 3 to 6 give its type, then its payload.
// FFmpeg decodes speech frames only: comfort noise (SID) and "no data"
// frames, which a writer with voice detection puts in quiet stretches, give
// nothing.
int64_t AmrSamples(const AVPacket* packet, int frameSamples, const uint8_t (&payload)[16],
                   int firstNonSpeechType) {
    if (packet->size < 1) return -1;
    int64_t samples = 0;
    for (int at = 0; at < packet->size;) {
        const int type = (packet->data[at] >> 3) & 0x0F;
        if (type < firstNonSpeechType) samples += frameSamples;
        at += 1 + payload[type];
    }
    return samples;
}

}  // namespace

int64_t PacketSamples(const AVCodecParameters* codec, const AVPacket* packet) {
    if (packet->data == nullptr) return -1;
    switch (codec->codec_id) {
        case AV_CODEC_ID_OPUS:
            return OpusSamples(packet);
        case AV_CODEC_ID_ALAC:
            return AlacSamples(codec, packet);
        case AV_CODEC_ID_AMR_NB:
            return AmrSamples(packet, 160, kAmrNbPayload, 8);
        case AV_CODEC_ID_AMR_WB:
            return AmrSamples(packet, 320, kAmrWbPayload, 9);
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3:
            return MpegAudioSamples(packet);
        default:
            return -1;
    }
}
