// zorvani-cli verify FILE [--length SECONDS] [--tolerance SECONDS]
//
// Checks that an MP3 file tells the truth about its own length: the frame
// count of its Xing/Info header must match the MPEG audio frames really in the
// file, a full decode must yield exactly that many frames of samples, and the
// gapless length the header promises (frames x samples per frame - encoder
// delay - padding) must be what a decoder that honours the header plays. With
// --length the played length must also be the one asked for.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "CommandRegistry.h"
#include "FFmpegPtr.h"

namespace {

struct FrameHeader {
    int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;
    int bitRate = 0;  // bit/s
    int sampleRate = 0;
    int channels = 0;
    int samplesPerFrame = 0;
    int length = 0;  // bytes, header included
};

// Parses the four bytes at p as an MPEG audio frame header; nullopt when they
// are not one (reserved values, free format, bad sync).
std::optional<FrameHeader> ParseFrameHeader(const uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;
    static const int kBitRates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    h.bitRate = kBitRates[h.version == 1 ? 0 : 1][h.layer - 1][bitRateIndex] * 1000;
    h.sampleRate = kRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.length = (12 * h.bitRate / h.sampleRate + padding) * 4;
    } else {
        h.samplesPerFrame = (h.layer == 3 && h.version != 1) ? 576 : 1152;
        h.length = h.samplesPerFrame / 8 * h.bitRate / h.sampleRate + padding;
    }
    return h;
}

uint32_t ReadBigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

struct XingHeader {
    std::string tag;  // "Xing" or "Info"
    std::optional<uint32_t> frames;
    std::optional<uint32_t> bytes;
    std::string encoder;  // LAME extension's version string, empty without one
    int delay = 0;
    int padding = 0;
};

// The Xing/Info header sits in the side-information gap of the first frame.
std::optional<XingHeader> ParseXing(const uint8_t* frame, const FrameHeader& h) {
    if (h.layer != 3) return std::nullopt;
    const int sideInfo = h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    const int at = 4 + sideInfo;
    if (at + 8 > h.length) return std::nullopt;
    const uint8_t* p = frame + at;
    XingHeader x;
    x.tag.assign(reinterpret_cast<const char*>(p), 4);
    if (x.tag != "Xing" && x.tag != "Info") return std::nullopt;
    const uint32_t flags = ReadBigEndian(p + 4, 4);
    int pos = at + 8;
    const auto field = [&](uint32_t flag, int size) -> std::optional<uint32_t> {
        if (!(flags & flag) || pos + size > h.length) return std::nullopt;
        const uint32_t v = size == 4 ? ReadBigEndian(frame + pos, 4) : 0;
        pos += size;
        return v;
    };
    x.frames = field(1, 4);
    x.bytes = field(2, 4);
    field(4, 100);  // seek table
    field(8, 4);    // quality
    // LAME extension: 9-byte version string, then at offset 21 the 12-bit
    // encoder delay and 12-bit padding.
    if (pos + 24 <= h.length) {
        const uint8_t* lame = frame + pos;
        const bool printable =
            std::all_of(lame, lame + 4, [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
        if (printable) {
            x.encoder.assign(reinterpret_cast<const char*>(lame), 9);
            x.encoder.erase(x.encoder.find_last_not_of(std::string(" \0", 2)) + 1);
            const uint32_t delayPadding = ReadBigEndian(lame + 21, 3);
            x.delay = int(delayPadding >> 12);
            x.padding = int(delayPadding & 0xFFF);
        }
    }
    return x;
}

struct FrameScan {
    int64_t firstFrameOffset = -1;
    FrameHeader first;
    std::optional<XingHeader> xing;
    int64_t audioFrames = 0;  // frames after the Xing frame (all frames without one)
    int64_t audioBytes = 0;   // bytes of all frames, the Xing frame included
    int64_t strayBytes = 0;   // bytes between frames that are neither frames nor end tags
    int64_t firstStrayOffset = -1;
    bool mixedFormat = false;
};

size_t SkipId3v2(const std::vector<uint8_t>& d) {
    size_t at = 0;
    // Several ID3v2 tags in a row happen in the wild.
    while (at + 10 <= d.size() && std::memcmp(&d[at], "ID3", 3) == 0) {
        const uint32_t size = (uint32_t(d[at + 6] & 0x7F) << 21) |
                              (uint32_t(d[at + 7] & 0x7F) << 14) |
                              (uint32_t(d[at + 8] & 0x7F) << 7) | uint32_t(d[at + 9] & 0x7F);
        const bool footer = d[at + 5] & 0x10;
        at += 10 + size + (footer ? 10 : 0);
    }
    return std::min(at, d.size());
}

// Size of an end tag (ID3v1, APEv2, Lyrics3) starting at `at`, 0 when none.
size_t EndTagSize(const std::vector<uint8_t>& d, size_t at) {
    const size_t left = d.size() - at;
    if (left >= 128 && std::memcmp(&d[at], "TAG", 3) == 0) return left;
    if (left >= 32 && std::memcmp(&d[at], "APETAGEX", 8) == 0) return left;
    if (left >= 11 && std::memcmp(&d[at], "LYRICSBEGIN", 11) == 0) return left;
    return 0;
}

FrameScan ScanFrames(const std::vector<uint8_t>& d) {
    FrameScan s;
    size_t at = SkipId3v2(d);
    while (at + 4 <= d.size()) {
        if (EndTagSize(d, at)) break;
        const auto h = ParseFrameHeader(&d[at]);
        if (!h || at + size_t(h->length) > d.size()) {
            if (s.firstFrameOffset >= 0 && s.firstStrayOffset < 0) s.firstStrayOffset = int64_t(at);
            if (s.firstFrameOffset >= 0) ++s.strayBytes;
            ++at;
            continue;
        }
        if (s.firstFrameOffset < 0) {
            s.firstFrameOffset = int64_t(at);
            s.first = *h;
            s.xing = ParseXing(&d[at], *h);
            if (!s.xing) ++s.audioFrames;
        } else {
            ++s.audioFrames;
            if (h->sampleRate != s.first.sampleRate ||
                h->samplesPerFrame != s.first.samplesPerFrame)
                s.mixedFormat = true;
        }
        s.audioBytes += h->length;
        at += size_t(h->length);
    }
    // A frame cut short at the very end of the file counts as stray bytes.
    if (s.firstFrameOffset >= 0 && at < d.size() && !EndTagSize(d, at)) {
        if (s.firstStrayOffset < 0) s.firstStrayOffset = int64_t(at);
        s.strayBytes += int64_t(d.size() - at);
    }
    return s;
}

struct DecodeCount {
    bool ok = false;
    std::string error;
    int64_t samples = 0;  // per channel
    int sampleRate = 0;
    int decodeErrors = 0;
};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Decodes the whole first audio stream and counts samples per channel. With
// `honourGapless` the decoder drops what the container marks as encoder delay
// and padding, as a player does; without it every decoded sample counts.
DecodeCount CountDecodedSamples(const std::string& path, bool honourGapless) {
    DecodeCount r;
    AVFormatContext* raw = nullptr;
    int err = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (err < 0) {
        r.error = "cannot open: " + AvError(err);
        return r;
    }
    InputFormatPtr input(raw);
    if ((err = avformat_find_stream_info(input.get(), nullptr)) < 0) {
        r.error = "cannot read stream information: " + AvError(err);
        return r;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        r.error = "no decodable audio stream";
        return r;
    }
    CodecContextPtr codec(avcodec_alloc_context3(decoder));
    if (!codec ||
        avcodec_parameters_to_context(codec.get(), input->streams[stream]->codecpar) < 0) {
        r.error = "cannot set up the decoder";
        return r;
    }
    if (!honourGapless) codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    if ((err = avcodec_open2(codec.get(), decoder, nullptr)) < 0) {
        r.error = "cannot open the decoder: " + AvError(err);
        return r;
    }
    r.sampleRate = codec->sample_rate;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        r.error = "out of memory";
        return r;
    }
    const auto receiveAll = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            r.samples += frame->nb_samples;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            if (avcodec_send_packet(codec.get(), packet.get()) < 0) ++r.decodeErrors;
            receiveAll();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    receiveAll();
    r.ok = true;
    return r;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end != text.c_str() && *end == '\0' && std::isfinite(out) && out >= 0;
}

const char* VersionName(int version) {
    return version == 1 ? "MPEG-1" : version == 2 ? "MPEG-2" : "MPEG-2.5";
}

int RunVerify(const std::vector<std::string>& args) {
    std::string path;
    std::optional<double> expectedLength;
    double tolerance = 0.001;
    for (size_t i = 0; i < args.size(); ++i) {
        double value = 0;
        if ((args[i] == "--length" || args[i] == "--tolerance") && i + 1 < args.size()) {
            if (!ParseSeconds(args[i + 1], value)) {
                std::fprintf(stderr, "verify: %s needs a number of seconds, not '%s'\n",
                             args[i].c_str(), args[i + 1].c_str());
                return 2;
            }
            if (args[i] == "--length")
                expectedLength = value;
            else
                tolerance = value;
            ++i;
        } else if (path.empty() && !args[i].starts_with("--")) {
            path = args[i];
        } else {
            std::fprintf(
                stderr,
                "usage: zorvani-cli verify FILE [--length SECONDS] [--tolerance SECONDS]\n");
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr,
                     "usage: zorvani-cli verify FILE [--length SECONDS] [--tolerance SECONDS]\n");
        return 2;
    }

    // The checks below say what is wrong; FFmpeg's own warnings about the
    // same damage would only repeat it.
    av_log_set_level(AV_LOG_ERROR);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "verify: cannot read '%s'\n", path.c_str());
        return 2;
    }
    std::vector<std::string> faults;
    const FrameScan scan = ScanFrames(bytes);
    std::printf("file: %s (%zu bytes)\n", path.c_str(), bytes.size());
    if (scan.firstFrameOffset < 0) {
        std::printf("FAIL: no MPEG audio frame found\n");
        return 1;
    }
    const FrameHeader& f = scan.first;
    std::printf("first frame: %s Layer %d, %d Hz, %d channel(s), at byte %lld\n",
                VersionName(f.version), f.layer, f.sampleRate, f.channels,
                static_cast<long long>(scan.firstFrameOffset));
    std::printf("counted: %lld audio frames, %lld bytes of frames\n",
                static_cast<long long>(scan.audioFrames), static_cast<long long>(scan.audioBytes));
    if (scan.strayBytes > 0)
        faults.push_back(std::to_string(scan.strayBytes) +
                         " bytes that are not audio frames (first at byte " +
                         std::to_string(scan.firstStrayOffset) + ")");
    if (scan.mixedFormat) faults.push_back("frames change sample rate or frame size");

    int64_t promised = -1;
    if (!scan.xing || !scan.xing->frames) {
        faults.push_back("no Xing/Info header with a frame count");
    } else {
        const XingHeader& x = *scan.xing;
        std::printf("header: %s, %u frames", x.tag.c_str(), *x.frames);
        if (x.bytes) std::printf(", %u bytes", *x.bytes);
        if (!x.encoder.empty())
            std::printf(", encoder \"%s\", delay %d, padding %d", x.encoder.c_str(), x.delay,
                        x.padding);
        std::printf("\n");
        if (int64_t(*x.frames) != scan.audioFrames)
            faults.push_back("header says " + std::to_string(*x.frames) +
                             " frames, the file holds " + std::to_string(scan.audioFrames));
        if (x.bytes && int64_t(*x.bytes) != scan.audioBytes)
            faults.push_back("header says " + std::to_string(*x.bytes) +
                             " bytes, the frames take " + std::to_string(scan.audioBytes));
        if (x.encoder.empty())
            faults.push_back("no LAME extension (encoder delay and padding unknown)");
        promised = int64_t(*x.frames) * f.samplesPerFrame - x.delay - x.padding;
        std::printf("promised length: %lld samples (%.6f s)\n", static_cast<long long>(promised),
                    double(promised) / f.sampleRate);
    }

    DecodeCount rawDecode = CountDecodedSamples(path, false);
    DecodeCount played = CountDecodedSamples(path, true);
    // A file of a header frame and no audio (a cut of nothing, a job stopped
    // at once) is consistent when its header says 0 frames, but FFmpeg will
    // not open it: it plays nothing.
    if (scan.audioFrames == 0 && (!rawDecode.ok || !played.ok)) {
        std::printf("no audio frames: the file plays nothing\n");
        for (DecodeCount* count : {&rawDecode, &played}) {
            *count = DecodeCount{};
            count->ok = true;
            count->sampleRate = f.sampleRate;
        }
    }
    if (!rawDecode.ok || !played.ok) {
        faults.push_back("decode failed: " + (rawDecode.ok ? played.error : rawDecode.error));
    } else {
        std::printf(
            "decoded: %lld samples in all, %lld samples played (%.6f s), %d decode errors\n",
            static_cast<long long>(rawDecode.samples), static_cast<long long>(played.samples),
            double(played.samples) / played.sampleRate, rawDecode.decodeErrors);
        const int64_t frameSamples = scan.audioFrames * f.samplesPerFrame;
        if (rawDecode.samples != frameSamples)
            faults.push_back("a full decode gives " + std::to_string(rawDecode.samples) +
                             " samples, " + std::to_string(scan.audioFrames) + " frames hold " +
                             std::to_string(frameSamples));
        if (promised >= 0 && played.samples != promised)
            faults.push_back("a player plays " + std::to_string(played.samples) +
                             " samples, the header promises " + std::to_string(promised));
        if (rawDecode.decodeErrors > 0)
            faults.push_back(std::to_string(rawDecode.decodeErrors) + " packets failed to decode");
        if (expectedLength) {
            const double seconds = double(played.samples) / played.sampleRate;
            if (std::fabs(seconds - *expectedLength) > tolerance) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "plays %.6f s, %.6f s were asked for (tolerance %.6f s)", seconds,
                              *expectedLength, tolerance);
                faults.push_back(text);
            }
        }
    }

    if (faults.empty()) {
        std::printf("OK\n");
        return 0;
    }
    for (const auto& fault : faults) std::printf("FAIL: %s\n", fault.c_str());
    return 1;
}

cli::CommandRegistration reg{
    "verify", "verify FILE [--length SECONDS] [--tolerance SECONDS]",
    "check that an MP3's Xing/LAME header matches its frames and decoded length", &RunVerify};

}  // namespace
