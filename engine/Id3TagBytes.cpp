/*
 * Builds the ID3v2 tag bytes for an MP3 cut by running the library's MP3 muxer into a memory
 * buffer. The output gets one audio stream with the source's rate and channel layout, plus one
 * stream for each attached picture of the input. It copies the usual text tags, then writes the
 * header, the picture packets and the trailer, but no audio packets. The buffer's contents are
 * returned, or an empty vector if any step fails.
 */
#include "Id3TagBytes.h"

#include <memory>

#include "CopiedTags.h"

namespace {

// An output context writing into memory; the buffer goes with it.
struct MemoryOutputCloser {
    // Every early return after avio_open_dyn_buf lands here, so the dynamic buffer has to be
    // closed before it can be freed; the success path clears pb first so the buffer is not freed
    // twice.
    void operator()(AVFormatContext* c) const {
        if (c->pb != nullptr) {
            uint8_t* buffer = nullptr;
            avio_close_dyn_buf(c->pb, &buffer);
            av_free(buffer);
        }
        avformat_free_context(c);
    }
};
using MemoryOutputPtr = std::unique_ptr<AVFormatContext, MemoryOutputCloser>;

struct DictionaryFreer {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

bool IsPicture(const AVStream* stream) {
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->attached_pic.size > 0;
}

}  // namespace

std::vector<uint8_t> Id3TagBytes(const AVFormatContext* input, const AVStream* inputAudio) {
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mp3", nullptr) < 0) return {};
    MemoryOutputPtr output(raw);
    AVStream* audio = avformat_new_stream(output.get(), nullptr);
    if (audio == nullptr) return {};
    audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    audio->codecpar->codec_id = AV_CODEC_ID_MP3;
    if (inputAudio != nullptr) {
        audio->codecpar->sample_rate = inputAudio->codecpar->sample_rate;
        av_channel_layout_copy(&audio->codecpar->ch_layout, &inputAudio->codecpar->ch_layout);
    }
    // Each source picture is paired with its output stream, so that its packet can be written to
    // that stream after the header.
    std::vector<std::pair<const AVStream*, AVStream*>> pictures;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* picture = input->streams[i];
        if (!IsPicture(picture)) continue;
        AVStream* copy = avformat_new_stream(output.get(), nullptr);
        if (copy == nullptr || avcodec_parameters_copy(copy->codecpar, picture->codecpar) < 0)
            return {};
        // Only the attached-picture flag is kept from the source's disposition.
        copy->disposition = AV_DISPOSITION_ATTACHED_PIC;
        av_dict_copy(&copy->metadata, picture->metadata, 0);
        pictures.emplace_back(picture, copy);
    }
    CopyUsualTags(input, inputAudio, &output->metadata);
    if (avio_open_dyn_buf(&output->pb) < 0) return {};
    AVDictionary* rawOptions = nullptr;
    // Keeps the muxer from writing its own Xing frame; the copy writes a tag frame of its own
    // after these bytes.
    av_dict_set(&rawOptions, "write_xing", "0", 0);
    std::unique_ptr<AVDictionary, DictionaryFreer> options(rawOptions);
    // avformat_write_header may replace the dictionary with the options it did not use, so the raw
    // pointer is handed to it and taken back into the holder afterwards.
    rawOptions = options.release();
    const int header = avformat_write_header(output.get(), &rawOptions);
    options.reset(rawOptions);
    if (header < 0) return {};
    for (const auto& [picture, copy] : pictures) {
        AVPacket* packet = av_packet_clone(&picture->attached_pic);
        if (packet == nullptr) return {};
        packet->stream_index = copy->index;
        const int written = av_write_frame(output.get(), packet);
        av_packet_free(&packet);
        if (written < 0) return {};
    }
    if (av_write_trailer(output.get()) < 0) return {};
    uint8_t* buffer = nullptr;
    const int size = avio_close_dyn_buf(output->pb, &buffer);
    output->pb = nullptr;
    // A negative size from avio_close_dyn_buf gives an empty tag.
    std::vector<uint8_t> bytes(buffer, buffer + std::max(0, size));
    av_free(buffer);
    return bytes;
}
