#include "MediaOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "InputStream.h"
#include "MpegAudioSniff.h"

namespace {

// The containers an input may be: local audio and audio/video formats, each
// read from the one stream it is given. Formats that name other files or
// addresses (concat lists, playlists, HLS, DASH, image sequences and other
// reference formats) are left out, and so are raw video and picture formats,
// which hold no audio.
constexpr const char* kAllowedFormats =
    "aac,ac3,aiff,amr,amrnb,amrwb,ape,asf,au,avi,caf,dsf,dts,eac3,flac,flv,gsm,loas,matroska,"
    "webm,mlp,truehd,mov,mp4,m4a,3gp,mp3,mpc,mpc8,mpeg,mpegts,nut,ogg,oma,rm,shorten,tak,tta,voc,"
    "w64,wav,wv,xwma";

constexpr const char* kListReason = "a list of other files, not audio";
// FFmpeg's reader cannot find the frames of such a stream: it would open it
// as a stream of no known codec, or as no audio at all.
constexpr const char* kFreeFormatReason = "free-format MP3 is not supported";

// Why a path that exists is not opened.
const char* NotRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

// The bytes of a descriptor the caller keeps, for the MPEG audio sniff.
class DescriptorBytes : public mp3::ByteSource {
public:
    DescriptorBytes(int descriptor, uint64_t size) : m_descriptor(descriptor), m_size(size) {}
    uint64_t size() const override { return m_size; }
    size_t ReadAt(uint64_t offset, uint8_t* out, size_t count) override {
        ssize_t got = 0;
        do {
            got = pread(m_descriptor, out, count, off_t(offset));
        } while (got < 0 && errno == EINTR);
        return got > 0 ? size_t(got) : 0;
    }

private:
    int m_descriptor;
    uint64_t m_size;
};

// True when the file starts the way a concat list, a playlist or an HLS
// index does. FFmpeg would refuse it anyway (no such format is allowed);
// this gives the refusal its real reason.
bool NamesOtherFiles(mp3::ByteSource& bytes) {
    char head[64] = {};
    const size_t got = bytes.ReadAt(0, reinterpret_cast<uint8_t*>(head), sizeof head - 1);
    std::string text(head, got);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text.erase(0, std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* signature :
         {"ffconcat version", "#extm3u", "#ext-x-", "[playlist]", "<asx", "<smil", "<?wpl"}) {
        if (text.rfind(signature, 0) == 0) return true;
    }
    return false;
}

// FFmpeg opens nothing on its own behalf: a demuxer that wants a second file
// (a playlist's entry, a movie's external reference) is told no.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Bounds no real recording passes. A stream outside them is damage or a trap:
// a WAV header that says 1 Hz turns a few megabytes into weeks of audio to
// resample and encode, and a stated length of years sizes nothing real.
constexpr int kLowestSampleRate = 1000;
constexpr int kHighestSampleRate = 768000;
constexpr int64_t kLongestInputUs = int64_t(100) * 3600 * AV_TIME_BASE;

// Why the audio stream (or the whole input) cannot be real, or empty.
std::string ImplausibleReason(const AVFormatContext* format, const AVStream* audio) {
    if (audio != nullptr) {
        const int rate = audio->codecpar->sample_rate;
        if (rate != 0 && (rate < kLowestSampleRate || rate > kHighestSampleRate))
            return "a sample rate of " + std::to_string(rate) +
                   " Hz, outside what any real recording has (1000 Hz to 768 kHz)";
        if (audio->duration != AV_NOPTS_VALUE && audio->duration > 0 &&
            av_rescale_q(audio->duration, audio->time_base, AV_TIME_BASE_Q) > kLongestInputUs)
            return "a length of more than 100 hours, which no real recording has";
    }
    if (format->duration != AV_NOPTS_VALUE && format->duration > kLongestInputUs)
        return "a length of more than 100 hours, which no real recording has";
    return {};
}

// Per-stream decoder options for FFmpeg's reading of the stream information,
// freed with the object.
class StreamInfoOptions {
public:
    // FFmpeg's reading would open a decoder for every stream whose header
    // leaves a parameter open, a cover picture's included, and decode a frame
    // of it. Nothing here uses decoded video, so each video stream gets a
    // list of allowed decoders that names none: no video decoder is opened,
    // and a video codec FFmpeg cannot decode costs nothing. The refusal is
    // expected, so its complaint is logged only at debug level.
    explicit StreamInfoOptions(const AVFormatContext* format) : m_options(format->nb_streams) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            if (format->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
            av_dict_set(&m_options[i], "codec_whitelist", "no-video-decoder", 0);
            av_dict_set_int(&m_options[i], "log_level_offset", AV_LOG_DEBUG - AV_LOG_ERROR, 0);
        }
    }
    ~StreamInfoOptions() {
        for (AVDictionary*& options : m_options) av_dict_free(&options);
    }
    StreamInfoOptions(const StreamInfoOptions&) = delete;
    StreamInfoOptions& operator=(const StreamInfoOptions&) = delete;

    AVDictionary** get() { return m_options.empty() ? nullptr : m_options.data(); }

private:
    std::vector<AVDictionary*> m_options;
};

OpenStep ReadStreamInfo(AVFormatContext* format, std::string& error) {
    StreamInfoOptions options(format);
    const int result = avformat_find_stream_info(format, options.get());
    const InputStream* stream = StreamOf(format);
    if (stream != nullptr && stream->failure() != 0) {
        error = stream->FailureText();
        return OpenStep::NoStreamInfo;
    }
    if (result >= 0) {
        const int audio = DefaultAudioStream(format);
        error = ImplausibleReason(format, audio >= 0 ? format->streams[audio] : nullptr);
        return error.empty() ? OpenStep::Ok : OpenStep::NoStreamInfo;
    }
    error = "cannot read the stream information: " + FFmpegErrorText(result);
    return OpenStep::NoStreamInfo;
}

// The one place where FFmpeg opens an input: through `io` only, among the
// allowed formats, with no way to reach another file. `owned` (when given)
// is the stream behind `io`; the container takes it over.
OpenStep OpenThrough(AVIOContext* io, std::unique_ptr<InputStream> owned,
                     const std::string& nameHint, const AVInputFormat* forced,
                     InputFormatPtr& format, std::string& error) {
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) {
        error = FFmpegErrorText(AVERROR(ENOMEM));
        return OpenStep::CannotOpen;
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->io_open = &RefuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kAllowedFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure avformat_open_input frees the context itself.
    const int result = avformat_open_input(&raw, nameHint.c_str(), forced, &options);
    av_dict_free(&options);
    if (result != 0) {
        if (owned && owned->failure() != 0)
            error = owned->FailureText();
        else if (result == AVERROR(EINVAL))
            // FFmpeg knows the format, but it is none of the allowed ones.
            error = "not audio in a format this program reads";
        else
            error = FFmpegErrorText(result);
        return OpenStep::CannotOpen;
    }
    raw->opaque = static_cast<OwnedInput*>(owned.release());
    format.reset(raw);
    return ReadStreamInfo(raw, error);
}

// Opens the input behind `descriptor` (taken over): a regular file only, and
// never a list of other files.
OpenStep OpenDescriptor(int descriptor, const std::string& nameHint, InputFormatPtr& format,
                        std::string& error) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISREG(info.st_mode) || info.st_mode == 0 ? std::strerror(errno)
                                                           : NotRegularReason(info.st_mode);
        close(descriptor);
        return OpenStep::CannotOpen;
    }
    // Opened without blocking so that a pipe swapped in could not hold the
    // open; a regular file is read with plain blocking reads from here on.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // From here the stream owns the descriptor: every refusal below closes it.
    std::unique_ptr<InputStream> stream = InputStream::Adopt(descriptor, uint64_t(info.st_size));
    if (!stream) {
        error = FFmpegErrorText(AVERROR(ENOMEM));
        return OpenStep::CannotOpen;
    }
    DescriptorBytes bytes(stream->descriptor(), uint64_t(info.st_size));
    if (NamesOtherFiles(bytes)) {
        error = kListReason;
        return OpenStep::CannotOpen;
    }
    if (LooksLikeFreeFormatMpegAudio(bytes)) {
        error = kFreeFormatReason;
        return OpenStep::CannotOpen;
    }
    const AVInputFormat* forced = LooksLikeMpegAudio(bytes) ? av_find_input_format("mp3") : nullptr;
    AVIOContext* io = stream->context();
    return OpenThrough(io, std::move(stream), nameHint, forced, format, error);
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
    // Opened once, without following into a pipe's wait; what is read is
    // what was checked.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return OpenStep::CannotOpen;
    }
    return OpenDescriptor(descriptor, path, format, error);
}

OpenStep OpenContainer(AVIOContext* io, const std::string& nameHint, InputFormatPtr& format,
                       std::string& error) {
    format.reset();
    if (io == nullptr) {
        error = "no byte stream given";
        return OpenStep::CannotOpen;
    }
    return OpenThrough(io, nullptr, nameHint, nullptr, format, error);
}

OpenStep ReopenContainer(const AVFormatContext* opened, InputFormatPtr& format,
                         std::string& error) {
    format.reset();
    const InputStream* stream = StreamOf(opened);
    if (stream == nullptr) {
        error = "the input cannot be read a second time";
        return OpenStep::CannotOpen;
    }
    const int descriptor = fcntl(stream->descriptor(), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return OpenStep::CannotOpen;
    }
    return OpenDescriptor(descriptor, opened->url != nullptr ? opened->url : "", format, error);
}

int InputDescriptor(const AVFormatContext* format) {
    const InputStream* stream = StreamOf(format);
    return stream != nullptr ? stream->descriptor() : -1;
}

PacketRead ReadPacket(AVFormatContext* format, AVPacket* packet, std::string& error) {
    const int result = av_read_frame(format, packet);
    InputStream* stream = StreamOf(format);
    // A demuxer may turn a failed read into the end of its data, or hand out
    // what it buffered before the failure; the stream knows better.
    if (stream != nullptr && stream->failure() != 0) {
        if (result >= 0) av_packet_unref(packet);
        error = stream->FailureText();
        return PacketRead::Failed;
    }
    if (result == AVERROR_EOF) return PacketRead::End;
    if (result < 0) {
        // The data itself is broken where the demuxer stands: the rest of
        // the input cannot be told apart from what is missing.
        error = (stream != nullptr ? "unreadable data at " + stream->PositionText()
                                   : std::string("unreadable data")) +
                ": " + FFmpegErrorText(result);
        return PacketRead::Failed;
    }
    if (stream != nullptr) {
        const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const AVStream* of = unsigned(packet->stream_index) < format->nb_streams
                                 ? format->streams[packet->stream_index]
                                 : nullptr;
        const int64_t start =
            of != nullptr && of->start_time != AV_NOPTS_VALUE ? of->start_time : 0;
        stream->NoteProgress(time != AV_NOPTS_VALUE && of != nullptr
                                 ? double(time - start) * av_q2d(of->time_base)
                                 : std::numeric_limits<double>::quiet_NaN());
    }
    return PacketRead::Packet;
}

namespace {

// Marks the input's stream as seeking while it lives.
class SeekingScope {
public:
    explicit SeekingScope(const AVFormatContext* format) : m_stream(StreamOf(format)) {
        if (m_stream != nullptr) m_stream->SetSeeking(true);
    }
    ~SeekingScope() {
        if (m_stream != nullptr) m_stream->SetSeeking(false);
    }
    SeekingScope(const SeekingScope&) = delete;
    SeekingScope& operator=(const SeekingScope&) = delete;

private:
    InputStream* m_stream;
};

}  // namespace

int SeekFile(AVFormatContext* format, int stream, int64_t minTimestamp, int64_t timestamp,
             int64_t maxTimestamp, int flags) {
    const SeekingScope seeking(format);
    return avformat_seek_file(format, stream, minTimestamp, timestamp, maxTimestamp, flags);
}

int SeekFrame(AVFormatContext* format, int stream, int64_t timestamp, int flags) {
    const SeekingScope seeking(format);
    return av_seek_frame(format, stream, timestamp, flags);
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
