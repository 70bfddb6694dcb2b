#include "OutputFile.h"

#include <algorithm>
#include <cmath>

#include "CopiedTags.h"
#include "DescriptorIO.h"
#include "EndPadding.h"
#include "MediaOpen.h"
#include "SystemErrorText.h"
#include "TagFrameWriter.h"
#include "Timeline.h"

extern "C" {
#include <libavcodec/version.h>
}

namespace {

// Encoders that take any number of samples per call (PCM) report no frame
// size; they get large blocks, half as many samples for 16-bit PCM.
int FrameSamplesFor(const AVCodecContext* encoder, int32_t codecId) {
    if (encoder->frame_size > 1) return encoder->frame_size;
    int samples = 0x80000 / std::max(1, encoder->ch_layout.nb_channels);
    if (codecId >= 0x10000 && codecId <= 0x10003) samples /= 2;
    return samples;
}

// Float samples reach the encoder finite and within full scale: a NaN or an
// infinity (a damaged float file) would otherwise make the MP3 encoder's
// psychoacoustic model fail an assertion and take the whole program down.
template <typename Sample>
void LimitSamples(Sample* data, int count) {
    for (int i = 0; i < count; ++i) {
        const Sample v = data[i];
        data[i] = std::isfinite(v) ? std::clamp(v, Sample(-1), Sample(1)) : Sample(0);
    }
}

void LimitFloatSamples(AVFrame* frame) {
    const AVSampleFormat format = AVSampleFormat(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int channels = frame->ch_layout.nb_channels;
    const int planes = planar ? channels : 1;
    const int count = planar ? frame->nb_samples : frame->nb_samples * channels;
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    for (int p = 0; p < planes; ++p) {
        if (packed == AV_SAMPLE_FMT_FLT)
            LimitSamples(reinterpret_cast<float*>(frame->extended_data[p]), count);
        else if (packed == AV_SAMPLE_FMT_DBL)
            LimitSamples(reinterpret_cast<double*>(frame->extended_data[p]), count);
    }
}

}  // namespace

OutputFile::OutputFile() = default;

bool OutputFile::WriteTagFrame(bool last) {
    mp3::LameExtension lame;
    lame.encoder = LIBAVCODEC_IDENT;
    const int delay = std::max(0, m_encoder->initial_padding - mp3::kDecoderDelay);
    const int64_t padding =
        last ? int64_t(m_tag->frames()) * m_encoder->frame_size - delay - m_samplesSent : 0;
    const std::vector<uint8_t> frame =
        m_tag->Build(lame, delay, int(std::clamp<int64_t>(padding, 0, 4095)));
    if (frame.empty() || (last && frame.size() != m_tagBytes))
        return Fail(m_requested, "no frame of this format holds a LAME tag");
    AVIOContext* io = m_format->pb;
    if (last && avio_seek(io, m_tagAt, SEEK_SET) < 0) return FailWrite(AVERROR(EIO));
    if (!last) {
        m_tagAt = avio_tell(io);
        m_tagBytes = frame.size();
    }
    avio_write(io, frame.data(), int(frame.size()));
    avio_flush(io);
    if (io->error < 0) return FailWrite(io->error);
    return true;
}

OutputFile::~OutputFile() {
    Discard();
}

bool OutputFile::Fail(const std::string& path, const std::string& cause) {
    return m_error.Fail(path, cause);
}

bool OutputFile::FailWrite(int result) {
    // The descriptor's own errno is the precise cause; FFmpeg's result may
    // only say that the stream is in error.
    const int systemError = m_io ? m_io->systemError() : 0;
    return Fail(m_requested,
                systemError != 0 ? SystemErrorText(systemError) : FFmpegErrorText(result));
}

std::string OutputFile::FailureReason() const {
    if (!m_error.failed()) return m_requested + ": the output cannot be written";
    return m_error.Reason();
}

bool OutputFile::SetUp(const std::string& path, const EncoderSettings& settings,
                       const AVCodecContext* decoder) {
    m_requested = path;
    const AVOutputFormat* format = av_guess_format(nullptr, path.c_str(), nullptr);
    if (format == nullptr) return Fail(path, "no output format has this file name's extension");
    if (decoder == nullptr) return Fail(path, "no audio decoder to take samples from");
    const AVCodec* codec = FindEncoderForId(settings.codecId);
    if (codec == nullptr) return Fail(path, "no encoder for the output's codec");
    if (settings.channels < 1 || settings.sampleRate < 1)
        return Fail(path, "the output settings name no channels or no sample rate");
    if (avformat_alloc_output_context2(&m_format, format, nullptr, nullptr) < 0)
        return Fail(path, "out of memory");

    m_stream = avformat_new_stream(m_format, nullptr);
    m_encoder.reset(avcodec_alloc_context3(codec));
    if (m_stream == nullptr || !m_encoder) return Fail(path, "out of memory");

    // More than two channels are mixed down to stereo and an unsupported rate
    // becomes the next supported one up: the MP3 encoder takes nothing else.
    const int channels = std::min(settings.channels, 2);
    const int rate = SupportedRateFor(codec, settings.sampleRate);
    AVCodecContext* encoder = m_encoder.get();
    encoder->sample_fmt = ChooseSampleFormat(codec, decoder->sample_fmt);
    encoder->sample_rate = rate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = settings.bitRate;
    encoder->time_base = AVRational{1, rate};
    if (format->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(encoder, codec, nullptr);
    if (opened < 0)
        return Fail(path, "the encoder refuses the output settings: " + FFmpegErrorText(opened));
    // After opening, so that the encoder delay reaches the muxer's header.
    if (avcodec_parameters_from_context(m_stream->codecpar, encoder) < 0)
        return Fail(path, "out of memory");
    m_stream->time_base = encoder->time_base;

    m_frameSamples = FrameSamplesFor(encoder, settings.codecId);
    m_fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, channels, m_frameSamples));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    m_held.reset(av_packet_alloc());
    if (!m_fifo || !m_frame || !m_packet || !m_held) return Fail(path, "out of memory");
    m_frame->nb_samples = m_frameSamples;
    m_frame->format = encoder->sample_fmt;
    m_frame->sample_rate = rate;
    if (av_channel_layout_copy(&m_frame->ch_layout, &encoder->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame.get(), 0) < 0)
        return Fail(path, "out of memory");
    return true;
}

void OutputFile::CopyTags(const TagSource& source) {
    if (m_format == nullptr || m_headerWritten || source.format == nullptr) return;
    CopyUsualTags(source.format, source.audio, &m_format->metadata);
    if (const AVStream* picture = CarriedPicture(source)) AddPicture(picture);
}

// The MP3 writer turns a picture stream's one packet into an APIC frame; its
// title is the picture's description and its comment the picture type.
bool OutputFile::AddPicture(const AVStream* source) {
    m_picture.reset(av_packet_alloc());
    if (!m_picture || av_packet_ref(m_picture.get(), &source->attached_pic) < 0) {
        m_picture.reset();
        return false;
    }
    // A stream without its packet would hold the audio back until the end.
    AVStream* stream = avformat_new_stream(m_format, nullptr);
    if (stream == nullptr || avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0) {
        m_picture.reset();
        return false;
    }
    stream->codecpar->codec_tag = 0;
    stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
    stream->time_base = AVRational{1, 90000};
    for (const char* key : {"title", "comment"}) {
        if (const AVDictionaryEntry* tag = av_dict_get(source->metadata, key, nullptr, 0))
            av_dict_set(&stream->metadata, key, tag->value, 0);
    }
    m_picture->stream_index = stream->index;
    m_picture->pts = m_picture->dts = 0;
    return true;
}

bool OutputFile::CreateFile(const std::string& requested) {
    if (m_format == nullptr || m_headerWritten) return false;
    m_requested = requested;
    if (!m_file.Create(requested)) return Fail(m_file.errorPath(), m_file.error());
    // The muxer writes through the descriptor only: no path is opened twice.
    m_io = std::make_unique<DescriptorIO>(m_file.descriptor());
    if (m_io->context() == nullptr) {
        Discard();
        return Fail(requested, "out of memory");
    }
    m_format->pb = m_io->context();
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const bool mp3 = std::string(m_format->oformat->name) == "mp3";
    AVDictionary* options = nullptr;
    if (mp3) av_dict_set(&options, "write_xing", "0", 0);
    int written = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (written >= 0 && m_picture) written = av_write_frame(m_format, m_picture.get());
    if (written < 0) {
        FailWrite(written);
        Discard();
        return false;
    }
    if (mp3) {
        // The tags are complete (the picture is written): the tag frame
        // follows them and holds its place until the end.
        const auto model =
            mp3::LayerThreeHeader(m_encoder->sample_rate, m_encoder->ch_layout.nb_channels);
        if (model) m_tag = std::make_unique<mp3::TagFrameWriter>(*model);
        if (!m_tag || !WriteTagFrame(false)) {
            if (!failed()) Fail(m_requested, "no frame of this format holds a LAME tag");
            Discard();
            return false;
        }
    }
    m_headerWritten = true;
    return true;
}

bool OutputFile::EncodeFifo(bool all) {
    if (!m_fifo) return false;
    const auto ready = [&] {
        return all ? av_audio_fifo_size(m_fifo.get())
                   : std::max(0, av_audio_fifo_size(m_fifo.get()) - m_heldBack);
    };
    int available = ready();
    while (available >= m_frameSamples || (all && available > 0)) {
        const int count = std::min(available, m_frameSamples);
        if (av_frame_make_writable(m_frame.get()) < 0 ||
            av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(m_frame->extended_data),
                               count) != count)
            return Fail(m_requested, "out of memory");
        // A short last frame is padded with silence by FFmpeg for encoders that
        // need whole frames; LAME takes it as it is.
        m_frame->nb_samples = count;
        LimitFloatSamples(m_frame.get());
        m_frame->pts = m_samplesSent;
        m_samplesSent += count;
        if (!SendFrame(m_frame.get())) return false;
        available = ready();
    }
    return true;
}

bool OutputFile::SendFrame(AVFrame* frame) {
    int result = avcodec_send_frame(m_encoder.get(), frame);
    if (result == AVERROR(EAGAIN)) {
        if (!ReceivePackets()) return false;
        result = avcodec_send_frame(m_encoder.get(), frame);
    }
    if (result < 0) return Fail(m_requested, "the encoder failed: " + FFmpegErrorText(result));
    return ReceivePackets();
}

bool OutputFile::ReceivePackets() {
    for (;;) {
        const int result = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return Fail(m_requested, "the encoder failed: " + FFmpegErrorText(result));
        const bool written = HoldPacket(m_packet.get());
        av_packet_unref(m_packet.get());
        if (!written) return false;
    }
}

bool OutputFile::HoldPacket(AVPacket* packet) {
    const bool written = WriteHeldPacket(false);
    av_packet_move_ref(m_held.get(), packet);
    return written;
}

bool OutputFile::WriteHeldPacket(bool last) {
    if (m_held->data == nullptr && m_held->side_data_elems == 0) return true;
    if (last)
        MarkEndPadding(m_held.get(), m_packetsWritten + 1, m_encoder->frame_size,
                       m_encoder->initial_padding, m_samplesSent);
    const bool written = WritePacket(m_held.get());
    av_packet_unref(m_held.get());
    return written;
}

bool OutputFile::WritePacket(AVPacket* packet) {
    packet->stream_index = m_stream->index;
    av_packet_rescale_ts(packet, m_encoder->time_base, m_stream->time_base);
    // The muxer rejects a timestamp that does not rise; keep them rising even
    // if an encoder repeats one.
    if (packet->dts != AV_NOPTS_VALUE && m_lastDts != AV_NOPTS_VALUE && packet->dts <= m_lastDts) {
        const int64_t shift = m_lastDts + 1 - packet->dts;
        packet->dts += shift;
        if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
    }
    if (packet->dts != AV_NOPTS_VALUE) m_lastDts = packet->dts;
    if (m_tag) m_tag->AddFrame(packet->data, size_t(packet->size));
    const int written = av_interleaved_write_frame(m_format, packet);
    if (written < 0) return FailWrite(written);
    ++m_packetsWritten;
    return true;
}

bool OutputFile::Finish() {
    if (!m_headerWritten) {
        Close();
        return false;
    }
    // The last packet is held back until here, where it gets the end padding.
    bool encoded = EncodeFifo(true) && SendFrame(nullptr) && WriteHeldPacket(true);
    // The trailer goes back to the header (frame count, table of contents);
    // a write failure anywhere shows in the stream's error.
    const int trailer = av_write_trailer(m_format);
    avio_flush(m_format->pb);
    if (encoded && trailer < 0) encoded = FailWrite(trailer);
    if (encoded && m_tag) encoded = WriteTagFrame(true);
    if (encoded && m_format->pb->error < 0) encoded = FailWrite(m_format->pb->error);
    if (encoded && m_io->systemError() != 0) encoded = FailWrite(0);
    m_headerWritten = false;
    Close();
    return encoded;
}

bool OutputFile::Publish(int32_t& suffix) {
    if (failed() || m_headerWritten || m_file.descriptor() < 0)
        return Fail(m_requested, "the file is not finished");
    if (!m_file.Publish(suffix)) return Fail(m_file.errorPath(), m_file.error());
    return true;
}

void OutputFile::Discard() {
    m_headerWritten = false;
    Close();
    m_file.Discard();
}

void OutputFile::Close() {
    if (m_format != nullptr) {
        // The byte stream is ours (m_io), never FFmpeg's to close.
        m_format->pb = nullptr;
        avformat_free_context(m_format);
    }
    m_format = nullptr;
    m_stream = nullptr;
    m_io.reset();
    m_tag.reset();
}

double OutputFile::SecondsSent() const {
    if (!m_encoder || m_encoder->sample_rate <= 0) return 0.0;
    return double(m_samplesSent) / m_encoder->sample_rate;
}
