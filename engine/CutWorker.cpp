#include <algorithm>

#include "AVConvert.h"
#include "AudioPump.h"
#include "AudioTimeline.h"
#include "EntryOutput.h"
#include "FrameCopyEntry.h"
#include "InputFile.h"
#include "MediaOpen.h"
#include "OutputFile.h"
#include "RangeRules.h"
#include "SampleShaping.h"

namespace {

// The seek lands this far before the start point; the audio in between is
// decoded and dropped, which also gives an MP3 decoder the frames it needs
// before the first kept sample.
constexpr int64_t kSeekLeadUs = 1000000;

constexpr int32_t kNonMp3SourceBitRate = 128000;

// Seeks the audio stream to a little before `startSample`, counted from
// sample 0 at `origin`; false when no seek was needed or made, so that the
// stream is read from its beginning.
bool SeekBefore(const InputFile& input, int64_t startSample, int rate, int64_t origin) {
    const AVStream* stream = input.audio();
    const int64_t leadSamples = av_rescale(kSeekLeadUs, rate, AV_TIME_BASE);
    if (startSample <= leadSamples || origin == AV_NOPTS_VALUE) return false;
    const int64_t target =
        origin + av_rescale_q(startSample - leadSamples, AVRational{1, rate}, stream->time_base);
    return SeekFrame(input.format.get(), input.audioStream, target, AVSEEK_FLAG_BACKWARD) >= 0;
}

// The end of a cut is its start plus its length; whole microseconds absorb
// the rounding of the double sum, so a typed end comes back exactly.
double ClipEndSeconds(const AVConvert& engine, int index) {
    return engine.m_clipStart[size_t(index)] + engine.m_clipLength[size_t(index)];
}

// The range to cut in input samples; empty `problem` when it can be cut.
SampleRange InputRange(AVConvert& engine, int index, const std::string& path,
                       const InputFile& input, TimestampDrift& drift, std::string& problem) {
    const int rate = input.audioDecoder->sample_rate;
    return CutRange(engine.m_clipStart[size_t(index)], ClipEndSeconds(engine, index),
                    AudioLengthSamples(path, input, nullptr, &engine.m_stopRequested, &drift), rate,
                    problem);
}

void CutEntry(AVConvert& engine, int index) {
    if (!engine.OpenInput()) return;
    InputFile& input = *engine.m_input;
    const AVCodecContext* decoder = input.audioDecoder.get();
    const std::string inputPath = engine.InputPathAt(index);
    if (engine.m_cutKeepsSourceSettings) {
        // The output is always MP3: only the source's bit rate, rate and
        // channels are taken.
        engine.TakeAudioFacts(decoder);
        engine.m_audioCodecId = kCodecIdMp3;
    }
    // A copy of an MP3's frames counts the samples from its own scan of the
    // frames; a range it cannot copy (empty, past the audio, too short for
    // its fades) comes back here to be refused or encoded.
    if (CutByFrameCopy(engine, index)) return;
    // An empty, reversed or out-of-audio range is refused before anything is
    // written, however the cut is made.
    std::string problem;
    TimestampDrift drift;
    const SampleRange range = InputRange(engine, index, inputPath, input, drift, problem);
    // Fades that do not fit the audio in the range are refused too, also
    // for a range that ends past the audio.
    if (problem.empty())
        problem = FadeProblem(engine.m_cutFades, double(range.length()) / decoder->sample_rate);
    if (!problem.empty()) {
        engine.FailEntry(index, inputPath + ": " + problem);
        engine.m_input.reset();
        return;
    }
    // A job's own settings are used as given. Without them an MP3 keeps its
    // bit rate; anything else (whose bit rate means nothing to MP3) becomes a
    // 128 kbps MP3.
    const bool keepBitRate =
        !engine.m_cutKeepsSourceSettings || decoder->codec_id == AV_CODEC_ID_MP3;
    const EncoderSettings settings{engine.m_audioCodecId,
                                   keepBitRate ? engine.m_audioBitRate : kNonMp3SourceBitRate,
                                   engine.m_audioSampleRate, engine.m_audioChannels};

    SampleConverter converter;
    if (!CreateEntryOutput(engine, index, settings, converter)) {
        engine.m_input.reset();
        return;
    }
    OutputFile& output = *engine.m_output;

    // Start and end map to samples by one rule at each rate, so that cuts
    // that meet share no sample and lose none.
    const double startSeconds = engine.m_clipStart[size_t(index)];
    const double endSeconds = ClipEndSeconds(engine, index);
    const int outRate = output.encoder()->sample_rate;
    AudioPump pump(input, output, converter, engine.m_stopRequested);
    pump.skipSamples = range.start;
    // A seek by timestamp where those land on known samples, else by whole
    // blocks where the container stores them back to back; otherwise the
    // stream is read from its beginning and its samples counted instead.
    const int rate = decoder->sample_rate;
    const int64_t leadSamples = av_rescale(kSeekLeadUs, rate, AV_TIME_BASE);
    if (range.start > leadSamples && SeeksLandOnSamples(input)) {
        pump.origin = FirstSampleTimestamp(inputPath, input.format.get());
        pump.sought = SeekBefore(input, range.start, rate, pump.origin);
        pump.drift = &drift;
    } else if (range.start > leadSamples) {
        pump.soughtTo = SeekToBlockBefore(inputPath, input, range.start - leadSamples);
        pump.sought = pump.soughtTo >= 0;
    }
    engine.m_clipStart[size_t(index)] = 0.0;
    // An end past the audio simply ends with the audio.
    pump.outputLimit =
        SecondsToSample(endSeconds, outRate) - SecondsToSample(startSeconds, outRate);
    const double length = double(pump.outputLimit) / outRate;
    // The fades shape the samples the encoder gets, counted from the start
    // point; the fade out ends where the clip does, also when the range ends
    // past the audio.
    const Fades fades = FadesAtRate(engine.m_cutFades, outRate);
    const int64_t clipSamples =
        std::min(pump.outputLimit, av_rescale(range.length(), outRate, rate));
    const AVCodecContext* encoder = output.encoder();
    converter.SetShaper([&, position = int64_t(0)](uint8_t* const* planes, int count) mutable {
        ShapeSamples(planes, encoder->sample_fmt, encoder->ch_layout.nb_channels, count, fades,
                     clipSamples, position);
        position += count;
    });
    pump.afterDecode = [&] {
        engine.m_audioClock = output.SecondsSent();
        engine.m_percent = int32_t(std::clamp(engine.m_audioClock * 100.0 / length, 0.0, 100.0));
    };
    const PumpEnd end = pump.Run();

    // Only a finished file that holds audio gets a name; a stop publishes
    // what was cut so far, a failure nothing.
    const bool finished = end != PumpEnd::Failed && output.Finish();
    engine.m_audioClock = output.SecondsSent();
    const bool stopped = engine.m_stopRequested;
    const bool hasAudio = output.packetsWritten() > 0;
    if (!PublishCutOutput(engine, index, output, finished && hasAudio, !stopped) &&
        !output.failed()) {
        if (end == PumpEnd::Failed)
            engine.FailEntry(index, PumpFailure(engine, index, converter));
        else if (!stopped)
            // Without a known length, a start past the audio is found here:
            // audio came, all of it before the start.
            engine.FailEntry(
                index, engine.InputReason(index, pump.decodedAny() && pump.samplesQueued() == 0
                                                     ? "empty range: the start is past the end of "
                                                       "the audio"
                                                     : "no audio could be decoded in the range"));
    }
    engine.m_output.reset();
    engine.m_input.reset();
}

}  // namespace

void CutWorker(AVConvert* engine) {
    const int count = engine->EntryCount();
    for (int i = 0; i < count; ++i) engine->m_fileStatus[size_t(i)] = kStatusPending;
    engine->m_writtenPath.clear();
    for (int i = 0; i < count; ++i) {
        engine->m_currentIndex = i;
        if (engine->m_stopRequested) return;
        engine->m_audioClock = 0.0;
        engine->m_percent = -1;
        CutEntry(*engine, i);
    }
    engine->m_currentIndex = engine->m_fileCount;
}
