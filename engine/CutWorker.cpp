#include <algorithm>
#include <cmath>

#include "AVConvert.h"
#include "AudioPump.h"
#include "EntryOutput.h"
#include "FrameCopyCut.h"
#include "InputFile.h"
#include "OutputFile.h"

namespace {

// The seek lands this far before the start point; the audio in between is
// decoded and dropped, which also gives an MP3 decoder the frames it needs
// before the first kept sample.
constexpr int64_t kSeekLeadUs = 1000000;

constexpr int32_t kNonMp3SourceBitRate = 128000;

// Longer than any media file (about 31 years).
constexpr double kMaxSeconds = 1e9;

void SeekBefore(AVFormatContext* format, double startSeconds) {
    const int64_t origin = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
    const int64_t target = origin + int64_t(startSeconds * 1000000.0) - kSeekLeadUs;
    // A failed seek leaves the input at its beginning, which the sample
    // count below handles the same way.
    if (target > origin) av_seek_frame(format, -1, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
}

void CutEntry(AVConvert& engine, int index) {
    auto& status = engine.m_fileStatus[size_t(index)];
    if (!engine.OpenInput()) return;
    if (CutByFrameCopy(engine, index)) return;
    InputFile& input = *engine.m_input;
    const AVCodecContext* decoder = input.audioDecoder.get();
    // Cutting an MP3 keeps the bit rate the job carries; anything else
    // becomes a 128 kbps MP3.
    const EncoderSettings settings{
        engine.m_audioCodecId,
        decoder->codec_id == AV_CODEC_ID_MP3 ? engine.m_audioBitRate : kNonMp3SourceBitRate,
        engine.m_audioSampleRate, engine.m_audioChannels};

    SampleConverter converter;
    if (!CreateEntryOutput(engine, index, settings, converter)) {
        engine.m_input.reset();
        return;
    }
    OutputFile& output = *engine.m_output;

    // The window never passes more than int32 milliseconds; bounding the
    // values keeps the sample arithmetic below in range for any job.
    const double given = engine.m_clipStart[size_t(index)];
    const double start = std::isnan(given) ? 0.0 : std::clamp(given, -kMaxSeconds, kMaxSeconds);
    const double length = engine.m_clipLength[size_t(index)];
    AudioPump pump(input, output, converter, engine.m_stopRequested);
    if (start != 0.0) {
        SeekBefore(input.format.get(), start);
        engine.m_clipStart[size_t(index)] = 0.0;
        pump.skipSamples = std::max<int64_t>(0, std::llround(start * decoder->sample_rate));
    }
    // The cut ends exactly at its length, counted in output samples; a
    // length beyond any file means "to the end".
    pump.outputLimit = 0;
    if (length > 0.0)
        pump.outputLimit = length < kMaxSeconds
                               ? std::llround(length * output.encoder()->sample_rate)
                               : int64_t(-1);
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
    if (finished && hasAudio && output.Publish(engine.m_nameSuffix)) {
        engine.SetOutputPath(index, output.path());
        engine.m_writtenPath = output.path();
        if (!stopped) {
            engine.m_percent = 100;
            status = kStatusCompleted;
        }
    } else {
        output.Discard();
        if (output.failed())
            engine.FailEntry(index, output.FailureReason());
        else if (end == PumpEnd::Failed)
            engine.FailEntry(index, PumpFailure(engine, index, converter));
        else if (!stopped)
            engine.FailEntry(index,
                             engine.InputReason(index, "no audio could be decoded in the range"));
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
        if (engine->m_stopRequested) {
            engine->RunWorkerEndHook();
            return;
        }
        engine->m_audioClock = 0.0;
        engine->m_percent = -1;
        CutEntry(*engine, i);
    }
    engine->m_currentIndex = engine->m_fileCount;
}
