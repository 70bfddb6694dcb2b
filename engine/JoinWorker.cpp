#include <algorithm>

#include "AVConvert.h"
#include "AudioPump.h"
#include "EntryOutput.h"
#include "FreeName.h"
#include "InputFile.h"
#include "OutputFile.h"

// One encoder and one FIFO serve the whole output: every input gets its own
// decoder and converter and appends to the shared FIFO, and only the end of
// the join flushes the FIFO and drains the encoder. So the junctions carry
// neither inserted silence nor lost samples.

namespace {

int32_t JoinPercent(double clockSeconds, int32_t totalSeconds) {
    // Without a usable total there is no percentage to show.
    if (totalSeconds <= 0) return -1;
    return int32_t(std::min(100.0, clockSeconds * 100.0 / totalSeconds));
}

void JoinEntry(AVConvert& engine, int index, const EncoderSettings& settings) {
    auto& status = engine.m_fileStatus[size_t(index)];
    if (!engine.OpenInput()) return;
    SampleConverter converter;
    bool ready = false;
    if (!engine.m_output) {
        // The first entry that opens creates the output under its own name.
        ready = CreateEntryOutput(engine, index, settings, converter);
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
    AudioPump pump(input, output, converter, engine.m_stopRequested);
    pump.afterDecode = [&] {
        engine.m_audioClock = output.SecondsSent();
        engine.m_percent = JoinPercent(engine.m_audioClock, engine.m_joinTotalSeconds);
    };
    const PumpEnd end = pump.Run();
    if (end == PumpEnd::Failed)
        engine.FailEntry(index, PumpFailure(engine, index, converter));
    else if (output.writeFailed())
        engine.FailEntry(index, output.path() + ": cannot write the file");
    else if (!engine.m_stopRequested)
        status = kStatusCompleted;
    output.ClearWriteFailed();
    engine.m_input.reset();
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
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        engine->m_currentIndex = i;
        if (engine->m_stopRequested) {
            engine->RunWorkerEndHook();
            stopped = true;
            break;
        }
        // Nothing to show until this entry has decoded something; the clock
        // itself runs on across entries.
        engine->m_percent = -1;
        JoinEntry(*engine, i, settings);
        engine->RunWorkerEndHook();
    }

    // The output is finished whenever its header was written: after the last
    // entry, also when that entry failed, and after a stop.
    if (engine->m_output) {
        OutputFile& output = *engine->m_output;
        const bool finished = output.Finish();
        engine->m_audioClock = output.SecondsSent();
        if (finished) engine->m_percent = 100;
        output.RemoveIfEmpty();
        if (output.packetsWritten() == 0) engine->m_writtenPath.clear();
        engine->m_output.reset();
    }
    if (!stopped) engine->m_currentIndex = engine->m_fileCount;
}
