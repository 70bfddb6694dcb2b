// The engine's side of the lossless cut: when a cut entry may copy frames,
// and what the copy reports back into the job's fields.
#include "FrameCopyEntry.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "AVConvert.h"
#include "CopyOutputFile.h"
#include "EncoderChoice.h"
#include "EntryOutput.h"
#include "Id3TagBytes.h"
#include "InputFile.h"
#include "MediaOpen.h"
#include "Mp3Render.h"
#include "RangeRules.h"

extern "C" {
#include <libavformat/version.h>
}

namespace {

// Longer than any media file (about 31 years): "to the end".
constexpr double kMaxSeconds = 1e9;

// Tag frames of sources without a LAME tag name the library that wrote the
// file, as FFmpeg's own muxer does; its name is one decoders take the delay
// from.
constexpr const char* kEncoderName = LIBAVFORMAT_IDENT;

bool EndsWithMp3(const std::string& path) {
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".mp3";
}

// The job asks for what the source already is.
bool SettingsMatch(const AVConvert& engine, const Mp3Render& copy) {
    const int bitRate = copy.constantBitRate();
    return engine.m_audioCodecId == kCodecIdMp3 && engine.m_audioSampleRate == copy.sampleRate() &&
           engine.m_audioChannels == copy.channels() &&
           (bitRate == 0 || engine.m_audioBitRate == bitRate);
}

}  // namespace

bool CutByFrameCopy(AVConvert& engine, int index) {
    engine.m_lossless = false;
    engine.m_reencodeReason.clear();
    if (!engine.m_input) return false;
    if (!engine.m_frameCopyAllowed) {
        engine.m_reencodeReason = "re-encoding was asked for";
        return false;
    }
    InputFile& input = *engine.m_input;
    const AVStream* audio = input.audio();
    if (audio == nullptr) return false;
    if (audio->codecpar->codec_id != AV_CODEC_ID_MP3 ||
        std::strcmp(input.format->iformat->name, "mp3") != 0)
        return false;
    const std::string requested = engine.OutputPathAt(index);
    const double given = engine.m_clipStart[size_t(index)];
    const double length = engine.m_clipLength[size_t(index)];
    if (!EndsWithMp3(requested) || !std::isfinite(given) || given < 0 || given >= kMaxSeconds ||
        !(length > 0))
        return false;

    const int rate = audio->codecpar->sample_rate;
    if (rate <= 0) return false;
    const int64_t start = SecondsToSample(given, rate);
    const int64_t end = length < kMaxSeconds ? SecondsToSample(given + length, rate)
                                             : std::numeric_limits<int64_t>::max();
    // The frames are read from the file the input was opened as, through a
    // copy of its descriptor, never by its name again.
    const int source = fcntl(InputDescriptor(input.format.get()), F_DUPFD_CLOEXEC, 0);
    if (source < 0) return false;
    Mp3Render render;
    Edit edit;
    edit.segments.push_back(
        {engine.InputPathAt(index), source, start, end, FadesAtRate(engine.m_cutFades, rate)});
    if (!render.Prepare(std::move(edit))) {
        engine.m_reencodeReason = render.why();
        return false;
    }
    // Other settings than the source's are a choice, not a fallback.
    if (!SettingsMatch(engine, render)) return false;

    engine.m_lossless = true;
    const std::vector<uint8_t> id3 = Id3TagBytes(input.format.get(), audio);
    CopyOutputFile output;
    if (!output.Create(requested)) {
        engine.FailEntry(index, output.FailureReason());
        engine.m_input.reset();
        return true;
    }
    engine.m_clipStart[size_t(index)] = 0.0;

    const Mp3Render::Result result = WriteRenderForJob(engine, render, output, id3);
    if (result == Mp3Render::Result::Reencode) {
        // A frame that does not decode is not copied into a file called
        // complete: the cut is made again by decoding, which conceals it.
        output.Discard();
        engine.m_clipStart[size_t(index)] = given;
        engine.m_lossless = false;
        engine.m_reencodeReason = render.why();
        engine.m_audioClock = 0.0;
        engine.m_percent = -1;
        return false;
    }
    // Only a finished file that holds audio gets a name; a stop publishes
    // what was copied so far, a failure nothing.
    const bool hasAudio = render.samplesWritten() > 0;
    const bool published =
        PublishCutOutput(engine, index, output, result != Mp3Render::Result::Failed && hasAudio,
                         result == Mp3Render::Result::Completed);
    if (!published && !output.failed() && result == Mp3Render::Result::Failed)
        engine.FailEntry(index, engine.InputReason(index, render.why()));
    engine.m_input.reset();
    return true;
}

Mp3Render::Result WriteRenderForJob(AVConvert& engine, Mp3Render& render, CopyOutputFile& output,
                                    const std::vector<uint8_t>& id3Tag) {
    const double seconds = double(render.totalLength()) / std::max(render.sampleRate(), 1);
    const Mp3Render::Result result =
        render.Write(output, id3Tag, kEncoderName, engine.m_stopRequested, [&](double share) {
            engine.m_audioClock = share * seconds;
            engine.m_percent = int32_t(std::clamp(share * 100.0, 0.0, 100.0));
        });
    engine.m_framesCopied = render.framesCopied();
    engine.m_framesEncoded = render.framesEncoded();
    return result;
}
