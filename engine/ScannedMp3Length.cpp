/*
 * Gives the sample length of an MP3 input from our own frame scan, or -1 so that the container
 * layer counts it. The input must be an MP3 stream in the "mp3" format, and its descriptor must be
 * usable. The scan reads a close-on-exec duplicate of the container's descriptor, which `file`
 * adopts, and `cache` is passed to ScanMp3Source.
 */
#include "ScannedMp3Length.h"

#include <fcntl.h>

#include <cstring>
#include <string>

#include "MediaOpen.h"
#include "Timeline.h"

extern "C" {
#include <libavformat/avformat.h>
}

int64_t ScannedMp3Length(const InputFile& input, Mp3ScanCache& cache) {
    const AVStream* audio = input.audio();
    if (audio == nullptr || audio->codecpar->codec_id != AV_CODEC_ID_MP3 ||
        std::strcmp(input.format->iformat->name, "mp3") != 0)
        return -1;
    const int descriptor = InputDescriptor(input.format.get());
    const int source = descriptor >= 0 ? fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1;
    if (source < 0) return -1;
    mp3::FileSource file;
    if (!file.Adopt(source)) return -1;
    const std::shared_ptr<const Mp3SourceFacts> facts = ScanMp3Source(file, source, &cache);
    const mp3::FrameScan& scan = facts->scan;
    // Only where every decoder agrees on the length: the tag states the
    // delay and padding and counts exactly the frames there are.
    if (!scan.Clean() || !scan.tag || !scan.tag->lame || !scan.tag->lame->DelayIsHonoured() ||
        scan.tag->frames.value_or(0) != scan.frames.size())
        return -1;
    std::string why;
    const auto timeline = mp3::TimelineOf(scan, why);
    // The timeline's rate must match the decoder's, so that the length is in the samples the cut
    // counts; otherwise it returns -1.
    if (!timeline || timeline->sampleRate != audio->codecpar->sample_rate) return -1;
    return timeline->length;
}
