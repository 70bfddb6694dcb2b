#include <SDL.h>

#include <algorithm>

#include "AVConvert.h"
#include "AudioPump.h"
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

// Creates the output under this entry's path (first opened entry only).
bool CreateOutput(AVConvert& engine, int index, const EncoderSettings& settings) {
    InputFile& input = *engine.m_input;
    const std::string requested = engine.OutputPathAt(index);
    engine.m_output = std::make_unique<OutputFile>();
    OutputFile& output = *engine.m_output;
    if (!output.SetUp(requested, settings, input.audioDecoder.get())) return false;
    engine.m_frameSamples = output.frameSamples();
    output.CopyTags(input.format.get(), input.audio());
    if (!output.CreateFile(requested, engine.m_nameSuffix)) return false;
    engine.SetOutputPath(index, output.path());
    engine.m_writtenPath = output.path();
    return true;
}

void JoinEntry(AVConvert& engine, int index, const EncoderSettings& settings) {
    auto& status = engine.m_fileStatus[size_t(index)];
    if (!engine.OpenInput()) {
        status = kStatusFailed;
        return;
    }
    if (!engine.m_output) {
        if (!CreateOutput(engine, index, settings)) {
            engine.m_output.reset();
            engine.m_input.reset();
            status = kStatusFailed;
            return;
        }
    } else {
        // The free-name rule runs for every entry's path, though only the
        // first opened entry's file is written.
        engine.SetOutputPath(index, FindFreeName(engine.OutputPathAt(index), engine.m_nameSuffix));
    }

    InputFile& input = *engine.m_input;
    OutputFile& output = *engine.m_output;
    SampleConverter converter;
    if (!converter.SetUp(input.audioDecoder.get(), output.encoder())) {
        engine.m_input.reset();
        status = kStatusFailed;
        return;
    }
    AudioPump pump(input, output, converter, engine.m_stopRequested);
    pump.afterDecode = [&] {
        engine.m_audioClock = output.SecondsSent();
        engine.m_percent = JoinPercent(engine.m_audioClock, engine.m_joinTotalSeconds);
    };
    const PumpEnd end = pump.Run();
    if (end == PumpEnd::Failed || output.writeFailed())
        status = kStatusFailed;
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
            SDL_Quit();
            stopped = true;
            break;
        }
        // Nothing to show until this entry has decoded something; the clock
        // itself runs on across entries.
        engine->m_percent = -1;
        JoinEntry(*engine, i, settings);
        SDL_Quit();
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
