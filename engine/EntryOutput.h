#pragma once

#include <string>

#include "CarriedTags.h"
#include "EncoderChoice.h"

class AVConvert;
class SampleConverter;

// The output side of a worker entry, shared by the cut and the join: the
// encoder for `settings`, the conversion of the entry's opened input to it,
// the tags and picture of `tags` (by default the entry's own input), the
// hidden temporary file in the output folder and the header written. On
// success engine.m_output holds the file; the entry's output path becomes the
// name really used when the file is published. On failure the entry is failed
// with its reason and nothing is left on disk.
bool CreateEntryOutput(AVConvert& engine, int index, const EncoderSettings& settings,
                       SampleConverter& converter, const TagSource& tags = {});

// The end of a cut entry, whichever way it cut: a finished file that holds
// audio is published under its free name (a stop keeps what was done; only a
// completed entry counts as completed), anything else is removed, with the
// output's own reason when it failed. True when a file was published; when
// false without output.failed(), the caller names the cause.
template <class Output>
bool PublishCutOutput(AVConvert& engine, int index, Output& output, bool publishable,
                      bool completed);

// Prepares `converter` from the entry's opened input to the existing output;
// false with the entry failed and its reason stored.
bool ConvertEntryInto(AVConvert& engine, int index, SampleConverter& converter);

// Why an entry's audio stopped flowing: the conversion's reason when it
// refused a change of format midway, else the encoder's refusal.
std::string PumpFailure(const AVConvert& engine, int index, const SampleConverter& converter);

#include "AVConvert.h"

template <class Output>
bool PublishCutOutput(AVConvert& engine, int index, Output& output, bool publishable,
                      bool completed) {
    if (publishable && output.Publish(engine.m_nameSuffix)) {
        engine.SetOutputPath(index, output.path());
        engine.m_writtenPath = output.path();
        if (completed) {
            engine.m_percent = 100;
            engine.m_fileStatus[size_t(index)] = kStatusCompleted;
        }
        return true;
    }
    output.Discard();
    if (output.failed()) engine.FailEntry(index, output.FailureReason());
    return false;
}
