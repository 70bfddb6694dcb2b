// zorvani-cli verify FILE [--length SECONDS | --length-samples N]
//                         [--tolerance SECONDS | --tolerance-samples N]
//
// Checks that an MP3 file tells the truth about its own length: the frame
// count of its Xing/Info header must match the MPEG audio frames really in the
// file, a full decode must yield exactly that many frames of samples, and the
// gapless length the header promises (frames x samples per frame - encoder
// delay - padding) must be what a decoder that honours the header plays. With
// a length the played length must also be the one asked for, within one
// sample unless told otherwise. A file without an audio frame fails.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "CommandRegistry.h"
#include "FFmpegPtr.h"
#include "FrameScanner.h"
#include "MediaOpen.h"
#include "PrintPath.h"

namespace {

constexpr const char* kUsage =
    "verify FILE [--length SECONDS | --length-samples N] "
    "[--tolerance SECONDS | --tolerance-samples N]";

// Result of CountDecodedSamples: ok is set only once the whole file was read and the decoder
// drained, and error says why when it is not. Packets the decoder refuses are counted in
// decodeErrors and do not stop the count.
struct DecodeCount {
    bool ok = false;
    std::string error;
    int64_t samples = 0;  // per channel
    int sampleRate = 0;
    int decodeErrors = 0;
};

// Decodes the whole default audio stream and counts samples per channel.
// With `honourGapless` the decoder drops what the container marks as encoder
// delay and padding, as a player does; without it every decoded sample counts.
DecodeCount CountDecodedSamples(const std::string& path, bool honourGapless) {
    DecodeCount r;
    InputFormatPtr input;
    if (OpenContainer(path, input, r.error) != OpenStep::Ok) return r;
    const int stream = DefaultAudioStream(input.get());
    CodecContextPtr codec;
    // When the container has no audio stream, OpenDecoder is never called and nothing has set an
    // error yet, so a generic one fills it.
    if (stream < 0 || OpenDecoder(input->streams[stream], codec, r.error) != DecoderState::Opened) {
        if (r.error.empty()) r.error = "no decodable audio stream";
        return r;
    }
    // With AV_CODEC_FLAG2_SKIP_MANUAL the decoder keeps the samples it would drop as encoder delay
    // and padding, so every decoded sample is counted.
    if (!honourGapless) codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    r.sampleRate = codec->sample_rate;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        r.error = "out of memory";
        return r;
    }
    // Takes every frame the decoder has ready; it stops on the first negative return, whether that
    // means more input is needed, the end, or an error.
    const auto receiveAll = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            r.samples += frame->nb_samples;
            av_frame_unref(frame.get());
        }
    };
    // Packets of other streams are not decoded, but every packet is unreferenced before the next
    // read reuses it.
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            if (avcodec_send_packet(codec.get(), packet.get()) < 0) ++r.decodeErrors;
            receiveAll();
        }
        av_packet_unref(packet.get());
    }
    // A null packet puts the decoder into draining, so frames it still holds come out in this last
    // receiveAll.
    avcodec_send_packet(codec.get(), nullptr);
    receiveAll();
    // Decode errors do not make the count fail; RunVerify reports them as a fault of their own.
    r.ok = true;
    return r;
}

// True only when strtod reads the whole text as a finite number that is not negative; with `whole`
// it must also have no fraction. "1.5" fails as a sample count, "1e3" passes as 1000, and "" fails
// because end stays at the start.
bool ParseNumber(const std::string& text, bool whole, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end != text.c_str() && *end == '\0' && std::isfinite(out) && out >= 0 &&
           (!whole || out == std::floor(out));
}

// A length or tolerance as asked for: seconds (converted at the file's rate)
// or samples.
struct Amount {
    double value = 0;
    bool inSamples = false;
    // Seconds are rounded to the nearest sample at `rate`: 0.5 s at 44100 Hz gives 22050. Sample
    // counts are truncated, though ParseNumber has already made them whole.
    int64_t Samples(int rate) const {
        return inSamples ? int64_t(value) : std::llround(value * rate);
    }
};

struct VerifyOptions {
    std::string path;
    std::optional<Amount> length;
    // Without a tolerance option the played length may differ by one sample.
    Amount tolerance{1, true};
};

// False after printing either the bad value's message or the usage line. A cleared path marks a
// usage error: a second file, an unknown option, or a length or tolerance option at the end
// without its value.
bool ParseVerifyOptions(const std::vector<std::string>& args, VerifyOptions& options) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--" ends the options: what follows is the file, whatever its name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            // A second name after "--" is a usage error like a second file anywhere else.
            if (!options.path.empty()) {
                options.path.clear();
                break;
            }
            options.path = arg;
            continue;
        }
        const bool lengthOption = arg == "--length" || arg == "--length-samples";
        const bool toleranceOption = arg == "--tolerance" || arg == "--tolerance-samples";
        if ((lengthOption || toleranceOption) && i + 1 < args.size()) {
            Amount amount;
            // The suffix picks the unit: --length-samples and --tolerance-samples count samples,
            // the other two seconds.
            amount.inSamples = arg.ends_with("-samples");
            if (!ParseNumber(args[i + 1], amount.inSamples, amount.value)) {
                std::fprintf(stderr, "verify: %s needs a %s, not '%s'\n", arg.c_str(),
                             amount.inSamples ? "whole number of samples" : "number of seconds",
                             cli::PrintablePath(args[i + 1]).c_str());
                return false;
            }
            // A repeated option keeps only its last value.
            if (lengthOption)
                options.length = amount;
            else
                options.tolerance = amount;
            ++i;
        } else if (options.path.empty() && !arg.starts_with("--")) {
            options.path = arg;
        } else {
            options.path.clear();
            break;
        }
    }
    if (options.path.empty()) {
        std::fprintf(stderr, "usage: zorvani-cli %s\n", kUsage);
        return false;
    }
    return true;
}

int RunVerify(const std::vector<std::string>& args) {
    VerifyOptions options;
    // A usage or value error exits 2, as an unreadable file does; a file that fails a check exits
    // 1.
    if (!ParseVerifyOptions(args, options)) return 2;
    const std::string& path = options.path;
    const std::string shown = cli::PrintablePath(path);

    // The checks below say what is wrong; FFmpeg's own warnings about the
    // same damage would only repeat it.
    av_log_set_level(AV_LOG_ERROR);
    mp3::FileSource source;
    if (!source.Open(path)) {
        std::fprintf(stderr, "verify: cannot read '%s': %s\n", shown.c_str(),
                     cli::PrintablePath(source.error()).c_str());
        return 2;
    }
    const mp3::FrameScan scan = mp3::ScanFrames(source);
    if (!scan.readError.empty()) {
        std::fprintf(stderr, "verify: cannot read '%s': %s\n", shown.c_str(),
                     cli::PrintablePath(source.error()).c_str());
        return 2;
    }
    // Faults are gathered so that one run reports all of them; any one of them makes the exit code
    // 1.
    std::vector<std::string> faults;
    std::printf("file: %s (%llu bytes)\n", shown.c_str(),
                static_cast<unsigned long long>(scan.fileSize));
    // Without a first frame there is no sample rate or frame size to measure against, so the
    // command fails at once.
    if (!scan.first) {
        std::printf("FAIL: no MPEG audio frame found\n");
        return 1;
    }
    const mp3::FrameHeader& f = *scan.first;
    std::printf("first frame: %s Layer %d, %d Hz, %d channel(s), at byte %llu\n",
                mp3::VersionName(f.version), f.layer, f.sampleRate, f.channels,
                static_cast<unsigned long long>(scan.firstOffset));
    const int64_t audioFrames = int64_t(scan.frames.size());
    std::printf("counted: %lld audio frames, %llu bytes of frames\n",
                static_cast<long long>(audioFrames),
                static_cast<unsigned long long>(scan.audioBytes));
    if (audioFrames == 0) faults.push_back("no audio frame: the file plays nothing");
    if (scan.strayBytes > 0)
        faults.push_back(std::to_string(scan.strayBytes) +
                         " bytes that are not audio frames (first at byte " +
                         std::to_string(scan.firstStrayOffset) + ")");
    if (scan.freeFormat) faults.push_back("free-format frames");
    if (scan.mixedFormat) faults.push_back("frames change sample rate, layer or channels");

    // -1 means no frame count in the header, which skips the comparison of played and promised
    // lengths further down.
    int64_t promised = -1;
    if (!scan.tag || !scan.tag->frames) {
        faults.push_back("no Xing/Info header with a frame count");
    } else {
        const mp3::XingTag& x = *scan.tag;
        // An Info header marks a constant bit rate file, a Xing header a variable one.
        std::printf("header: %s, %u frames", x.constantBitRate ? "Info" : "Xing", *x.frames);
        if (x.bytes) std::printf(", %u bytes", *x.bytes);
        if (x.lame)
            std::printf(", encoder \"%s\", delay %d, padding %d",
                        cli::PrintablePath(x.lame->encoder).c_str(), x.lame->delay,
                        x.lame->padding);
        std::printf("\n");
        if (int64_t(*x.frames) != audioFrames)
            faults.push_back("header says " + std::to_string(*x.frames) +
                             " frames, the file holds " + std::to_string(audioFrames));
        if (x.bytes && uint64_t(*x.bytes) != scan.audioBytes)
            faults.push_back("header says " + std::to_string(*x.bytes) +
                             " bytes, the frames take " + std::to_string(scan.audioBytes));
        if (!x.lame) {
            faults.push_back("no LAME extension (encoder delay and padding unknown)");
        } else if (!x.lame->tagCrcValid) {
            faults.push_back("the LAME tag's CRC does not match its bytes");
        }
        // Without a LAME extension, delay and padding count as zero. Example: 100 frames of 1152
        // samples with delay 576 and padding 1200 promise 115200 - 576 - 1200 = 113424 samples.
        const int delay = x.lame ? x.lame->delay : 0;
        const int padding = x.lame ? x.lame->padding : 0;
        promised = int64_t(*x.frames) * f.samplesPerFrame - delay - padding;
        std::printf("promised length: %lld samples (%.6f s)\n", static_cast<long long>(promised),
                    double(promised) / f.sampleRate);
    }
    if (audioFrames == 0) {
        // FFmpeg will not open a file without audio; there is nothing to decode.
        for (const auto& fault : faults) std::printf("FAIL: %s\n", fault.c_str());
        return 1;
    }

    // Decoded twice: the raw count keeps every sample to compare with the frames counted, the
    // played count drops delay and padding as a player would, to compare with the promise.
    const DecodeCount rawDecode = CountDecodedSamples(path, false);
    const DecodeCount played = CountDecodedSamples(path, true);
    if (!rawDecode.ok || !played.ok) {
        // The raw decode's error is named when both fail.
        faults.push_back("decode failed: " + (rawDecode.ok ? played.error : rawDecode.error));
    } else {
        std::printf(
            "decoded: %lld samples in all, %lld samples played (%.6f s), %d decode errors\n",
            static_cast<long long>(rawDecode.samples), static_cast<long long>(played.samples),
            double(played.samples) / played.sampleRate, rawDecode.decodeErrors);
        // Each frame decodes to samplesPerFrame samples of the first frame's format, so a whole
        // decode must give frames times that; a file whose format changes has already been
        // reported.
        const int64_t frameSamples = audioFrames * f.samplesPerFrame;
        if (rawDecode.samples != frameSamples)
            faults.push_back("a full decode gives " + std::to_string(rawDecode.samples) +
                             " samples, " + std::to_string(audioFrames) + " frames hold " +
                             std::to_string(frameSamples));
        if (promised >= 0 && played.samples != promised)
            faults.push_back("a player plays " + std::to_string(played.samples) +
                             " samples, the header promises " + std::to_string(promised));
        if (rawDecode.decodeErrors > 0)
            faults.push_back(std::to_string(rawDecode.decodeErrors) + " packets failed to decode");
        if (options.length) {
            // Seconds are turned into samples at the played rate: --length 2 at 44100 Hz expects
            // 88200 samples and, with the default tolerance, accepts 88199 to 88201.
            const int64_t expected = options.length->Samples(played.sampleRate);
            const int64_t tolerance = options.tolerance.Samples(played.sampleRate);
            std::printf("asked for: %lld samples (tolerance %lld)\n",
                        static_cast<long long>(expected), static_cast<long long>(tolerance));
            if (std::llabs(played.samples - expected) > tolerance)
                faults.push_back("plays " + std::to_string(played.samples) + " samples, " +
                                 std::to_string(expected) + " were asked for (tolerance " +
                                 std::to_string(tolerance) + ")");
        }
    }

    if (faults.empty()) {
        std::printf("OK\n");
        return 0;
    }
    for (const auto& fault : faults) std::printf("FAIL: %s\n", fault.c_str());
    return 1;
}

const cli::CommandRegistration reg{
    "verify", kUsage,
    "check that an MP3's Xing/LAME header matches its frames and decoded length; a length is "
    "compared in samples, within one sample by default",
    &RunVerify};

}  // namespace
