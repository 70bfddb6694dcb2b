#include <algorithm>

#include "AVConvert.h"
#include "AudioPump.h"
#include "CarriedTags.h"
#include "EntryOutput.h"
#include "FrameCopyJoin.h"
#include "FreeName.h"
#include "InputFile.h"
#include "MediaOpen.h"
#include "OutputFile.h"
#include "RangeRules.h"
#include "SampleShaping.h"

// One encoder and one FIFO serve the whole output: every input gets its own
// decoder and converter and appends to the shared FIFO, and only the end of
// the join flushes the FIFO and drains the encoder. So the junctions carry
// neither inserted silence nor lost samples. A crossfade keeps the last
// samples of each input back in the FIFO, takes them out at its end and lays
// them, faded out, over the next input's first samples, faded in.

namespace {

// The overlap of neighbouring inputs, in output samples, and the end of the
// input before that is still to be laid over the next one.
struct Crossfade {
    int64_t length = 0;
    std::vector<float> tail;
};

int32_t JoinPercent(double clockSeconds, int32_t totalSeconds) {
    // Without a usable total there is no percentage to show.
    if (totalSeconds <= 0) return -1;
    return int32_t(std::min(100.0, clockSeconds * 100.0 / totalSeconds));
}

// A join carries the tags and picture of its first checked input that has
// any. When the entry that creates the output has none, the later entries'
// containers are opened just to look; `holder` keeps the one found open.
TagSource JoinTagSource(const AVConvert& engine, int index, InputFormatPtr& holder) {
    const InputFile& own = *engine.m_input;
    const TagSource ownTags{own.format.get(), own.audio()};
    if (HasCarriedTags(ownTags)) return ownTags;
    for (int later = index + 1; later < engine.EntryCount(); ++later) {
        const std::string path = engine.InputPathAt(later);
        std::string ignored;
        if (path.empty() || OpenContainer(path, holder, ignored) != OpenStep::Ok) continue;
        const int audio = DefaultAudioStream(holder.get());
        const TagSource tags{holder.get(), audio >= 0 ? holder->streams[audio] : nullptr};
        if (HasCarriedTags(tags)) return tags;
    }
    holder.reset();
    return ownTags;
}

// The output is named after the entry that created it (`outputEntry`).
void JoinEntry(AVConvert& engine, int index, const EncoderSettings& settings, int& outputEntry,
               Crossfade& crossfade) {
    auto& status = engine.m_fileStatus[size_t(index)];
    if (!engine.OpenInput()) return;
    SampleConverter converter;
    bool ready = false;
    if (!engine.m_output) {
        // The first entry that opens creates the output under its own name.
        InputFormatPtr tagHolder;
        const TagSource tags = JoinTagSource(engine, index, tagHolder);
        ready = CreateEntryOutput(engine, index, settings, converter, tags);
        if (ready) outputEntry = index;
    } else {
        // The free-name rule runs for every entry's path, though only the
        // first opened entry's file is written.
        engine.SetOutputPath(index, FindFreeName(engine.OutputPathAt(index), engine.m_nameSuffix));
        ready = ConvertEntryInto(engine, index, converter);
    }
    if (!ready) {
        engine.m_input.reset();
        return;
    }

    InputFile& input = *engine.m_input;
    OutputFile& output = *engine.m_output;
    const AVCodecContext* encoder = output.encoder();
    const int channels = encoder->ch_layout.nb_channels;
    if (crossfade.length == 0 && engine.m_joinCrossfade > 0) {
        crossfade.length = SecondsToSample(engine.m_joinCrossfade, encoder->sample_rate);
        output.HoldBack(int(crossfade.length));
    }
    if (!crossfade.tail.empty()) {
        converter.SetShaper([&, position = int64_t(0)](uint8_t* const* planes, int count) mutable {
            MixCrossfade(planes, encoder->sample_fmt, channels, count, position, crossfade.tail,
                         crossfade.length);
            position += count;
        });
    }
    AudioPump pump(input, output, converter, engine.m_stopRequested);
    pump.afterDecode = [&] {
        engine.m_audioClock = output.SecondsSent();
        engine.m_percent = JoinPercent(engine.m_audioClock, engine.m_joinTotalSeconds);
    };
    const PumpEnd end = pump.Run();
    // An input shorter than the overlap (refused before the join starts
    // when the lengths are known) takes what it can of the tail.
    if (!crossfade.tail.empty() && pump.samplesQueued() > 0) crossfade.tail.clear();
    if (crossfade.length > 0 && crossfade.tail.empty() &&
        (end == PumpEnd::EndOfInput || end == PumpEnd::LimitReached) && pump.samplesQueued() > 0)
        crossfade.tail =
            TakeFifoTail(output.fifo(), encoder->sample_fmt, channels, int(crossfade.length));
    // A failed output is dealt with once, for every entry, at the end. A
    // stopped entry stays pending: what it gave before the stop is kept, but
    // it is not complete.
    if (!output.failed() && end != PumpEnd::Stopped) {
        if (end == PumpEnd::Failed)
            engine.FailEntry(index, PumpFailure(engine, index, converter));
        else if (pump.samplesQueued() == 0)
            engine.FailEntry(index, engine.InputReason(index, "no audio could be decoded"));
        else
            status = kStatusCompleted;
    }
    engine.m_input.reset();
}

// Finishes the output and publishes it when it holds audio. When it cannot
// be, no entry's audio is anywhere: every entry not failed already fails with
// the output's reason.
void FinishOutput(AVConvert& engine, int count, int outputEntry, bool stopped) {
    OutputFile& output = *engine.m_output;
    const bool finished = !output.failed() && output.Finish();
    engine.m_audioClock = output.SecondsSent();
    if (finished && output.packetsWritten() > 0 && output.Publish(engine.m_nameSuffix)) {
        engine.SetOutputPath(outputEntry, output.path());
        engine.m_writtenPath = output.path();
        if (!stopped) engine.m_percent = 100;
    } else {
        output.Discard();
        if (output.failed()) {
            for (int i = 0; i < count; ++i)
                if (engine.m_fileStatus[size_t(i)] != kStatusFailed)
                    engine.FailEntry(i, output.FailureReason());
        }
    }
    engine.m_output.reset();
}

}  // namespace

void JoinWorker(AVConvert* engine) {
    const int count = engine->EntryCount();
    for (int i = 0; i < count; ++i) engine->m_fileStatus[size_t(i)] = kStatusPending;
    // Every entry is encoded with the job's settings; they are read once.
    const EncoderSettings settings{engine->m_audioCodecId, engine->m_audioBitRate,
                                   engine->m_audioSampleRate, engine->m_audioChannels};
    engine->m_output.reset();
    engine->m_writtenPath.clear();
    engine->m_audioClock = 0.0;
    // MP3 rows at their own settings are joined by copying their frames.
    if (JoinByFrameCopy(*engine)) return;
    // A crossfade longer than a neighbour of its seam is refused before
    // anything is written.
    int previous = -1;
    for (int i = 0; engine->m_joinCrossfade > 0 && i < count; ++i) {
        if (engine->InputPathAt(i).empty()) continue;
        const auto length = [&](int row) {
            return engine->m_clipEnd[size_t(row)] - engine->m_clipStart[size_t(row)];
        };
        if (previous >= 0) {
            const int shorter = length(previous) <= length(i) ? previous : i;
            const std::string problem = CrossfadeProblem(engine->m_joinCrossfade, length(shorter));
            if (!problem.empty()) {
                engine->FailEntry(shorter, engine->InputPathAt(shorter) + ": " + problem);
                engine->m_currentIndex = engine->m_fileCount;
                return;
            }
        }
        previous = i;
    }
    Crossfade crossfade;
    int outputEntry = -1;
    // The entry a stop came in; whether it had begun to give audio, and
    // where that audio begins in the output.
    int stoppedEntry = -1;
    bool stoppedInside = false;
    double entryStart = 0.0;
    for (int i = 0; i < count; ++i) {
        engine->m_currentIndex = i;
        if (engine->m_stopRequested) {
            stoppedEntry = i;
            break;
        }
        // Nothing to show until this entry has decoded something; the clock
        // itself runs on across entries.
        engine->m_percent = -1;
        entryStart = engine->m_output ? engine->m_output->SecondsSent() : 0.0;
        JoinEntry(*engine, i, settings, outputEntry, crossfade);
        if (engine->m_output)
            engine->m_entrySeconds[size_t(i)] = engine->m_output->SecondsSent() - entryStart;
        // A stop inside an entry leaves it pending, the last entry too.
        if (engine->m_stopRequested && !engine->InputPathAt(i).empty() &&
            engine->m_fileStatus[size_t(i)] == kStatusPending) {
            stoppedEntry = i;
            stoppedInside = true;
            break;
        }
        // A failed output holds nothing worth going on for.
        if (engine->m_output && engine->m_output->failed()) break;
    }

    // The output is finished whenever its header was written: after the last
    // entry, also when that entry failed, and after a stop.
    const bool stopped = stoppedEntry >= 0;
    // The last input's end has nothing to be laid over: it plays as it is.
    if (engine->m_output && !crossfade.tail.empty()) {
        const AVCodecContext* encoder = engine->m_output->encoder();
        AppendFloats(engine->m_output->fifo(), encoder->sample_fmt, encoder->ch_layout.nb_channels,
                     crossfade.tail);
    }
    if (engine->m_output) {
        FinishOutput(*engine, count, outputEntry, stopped);
        // Finishing flushes the samples still queued: the stopped entry's
        // last ones are among them.
        if (stoppedInside && engine->m_fileStatus[size_t(stoppedEntry)] == kStatusPending)
            engine->m_entrySeconds[size_t(stoppedEntry)] =
                std::max(0.0, engine->m_audioClock - entryStart);
    }
    // A stopped job stays at the entry it was stopped in.
    engine->m_currentIndex = stopped ? stoppedEntry : engine->m_fileCount;
}
