/*
 * Builds the output of one worker entry and words its failures. CreateEntryOutput first runs the
 * checks that need no file: the path, the encoder, the output setup and the conversion. It then
 * copies the tags and creates the temporary file last. Each refusal resets engine.m_output, and
 * one before the file is created leaves nothing on disk.
 */
#include "EntryOutput.h"

#include <memory>

#include "AVConvert.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "SampleConverter.h"

bool ConvertEntryInto(AVConvert& engine, int index, SampleConverter& converter) {
    if (converter.SetUp(engine.m_input->audioDecoder.get(), engine.m_output->encoder()))
        return true;
    // The converter's own text becomes a reason about the entry's input path.
    engine.FailEntry(index, engine.InputReason(index, converter.error()));
    return false;
}

bool CreateEntryOutput(AVConvert& engine, int index, const EncoderSettings& settings,
                       SampleConverter& converter, const TagSource& tags) {
    InputFile& input = *engine.m_input;
    const std::string requested = engine.OutputPathAt(index);
    if (requested.empty()) {
        engine.FailEntry(index, engine.InputReason(index, "the path names no file"));
        return false;
    }
    if (FindEncoderForId(settings.codecId) == nullptr) {
        engine.FailEntry(index, requested + ": no encoder for " + CodecIdName(settings.codecId));
        return false;
    }
    engine.m_output = std::make_unique<OutputFile>();
    OutputFile& output = *engine.m_output;
    if (!output.SetUp(requested, settings, input.audioDecoder.get())) {
        engine.FailEntry(index, output.FailureReason());
        engine.m_output.reset();
        return false;
    }
    // The conversion is checked before a file exists, so a refused input
    // leaves nothing behind.
    if (!ConvertEntryInto(engine, index, converter)) {
        engine.m_output.reset();
        return false;
    }
    engine.m_frameSamples = output.frameSamples();
    const TagSource ownTags{input.format.get(), input.audio()};
    // Tags passed with a null format fall back to the input's own container and audio stream.
    output.CopyTags(tags.format != nullptr ? tags : ownTags);
    // The file gets its final name only when it is finished (Publish).
    if (!output.CreateFile(requested)) {
        engine.FailEntry(index, output.FailureReason());
        engine.m_output.reset();
        return false;
    }
    return true;
}

// The input's read error wins over the converter's, and only when neither has one is the encoder
// blamed.
std::string PumpFailure(const AVConvert& engine, int index, const SampleConverter& converter) {
    if (engine.m_input && !engine.m_input->error.empty())
        return engine.InputReason(index, engine.m_input->error);
    if (!converter.error().empty()) return engine.InputReason(index, converter.error());
    return engine.OutputPathAt(index) + ": the encoder refused the audio";
}
