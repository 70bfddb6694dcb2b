#include "FrameCopyJoin.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "AVConvert.h"
#include "CopyOutputFile.h"
#include "FrameCopyEntry.h"
#include "Id3TagBytes.h"
#include "InputFile.h"
#include "MediaOpen.h"
#include "Mp3Render.h"
#include "RangeRules.h"

namespace {

// Puts the job back as it was before the copy looked at it: the encoding
// join opens every row again and judges it itself.
bool Decline(AVConvert& engine, const std::string& reason) {
    for (int i = 0; i < engine.EntryCount(); ++i) {
        engine.m_fileStatus[size_t(i)] = kStatusPending;
        if (size_t(i) < engine.m_entryReasons.size()) engine.m_entryReasons[size_t(i)].clear();
    }
    engine.m_input.reset();
    engine.m_reencodeReason = reason;
    return false;
}

// The descriptors of an edit that never reached the renderer.
void CloseDescriptors(Edit& edit) {
    for (EditSegment& segment : edit.segments)
        if (segment.descriptor >= 0) close(segment.descriptor);
    edit.segments.clear();
}

}  // namespace

bool JoinByFrameCopy(AVConvert& engine) {
    engine.m_lossless = false;
    engine.m_reencodeReason.clear();
    engine.m_framesCopied = engine.m_framesEncoded = 0;
    if (!engine.m_joinKeepsSourceSettings) return false;
    if (!engine.m_frameCopyAllowed) return Decline(engine, "re-encoding was asked for");

    const int count = engine.EntryCount();
    Edit edit;
    std::vector<int> rows;  // the entry of each segment
    std::vector<uint8_t> id3;
    for (int i = 0; i < count; ++i) {
        const std::string path = engine.InputPathAt(i);
        if (path.empty()) continue;
        // A row that does not open is failed as in the encoding join; the
        // others are joined without it. No entry is current yet: a monitor
        // takes the entries before the current one as settled.
        if (!engine.OpenInputAt(i)) continue;
        const InputFile& input = *engine.m_input;
        const AVStream* audio = input.audio();
        if (audio == nullptr || audio->codecpar->codec_id != AV_CODEC_ID_MP3 ||
            std::strcmp(input.format->iformat->name, "mp3") != 0) {
            CloseDescriptors(edit);
            return Decline(engine, "");  // not a copy that failed: nothing to explain
        }
        const int descriptor = fcntl(InputDescriptor(input.format.get()), F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            CloseDescriptors(edit);
            return Decline(engine, path + ": cannot be read again");
        }
        // The join carries the tags of its first row that has any.
        if (id3.empty()) id3 = Id3TagBytes(input.format.get(), audio);
        edit.segments.push_back({path, descriptor, 0, std::numeric_limits<int64_t>::max(), {}});
        // Rows of other rates are refused by the renderer; the first one's
        // rate counts the crossfade.
        if (edit.segments.size() == 1)
            edit.crossfade = SecondsToSample(engine.m_joinCrossfade, audio->codecpar->sample_rate);
        rows.push_back(i);
        engine.m_input.reset();
    }
    if (rows.empty()) return false;
    Mp3Render render;
    if (!render.Prepare(std::move(edit))) return Decline(engine, render.why());

    const int first = rows.front();
    engine.m_lossless = true;
    // The render is one piece of work; the rows are settled at its end.
    engine.m_currentIndex = first;
    CopyOutputFile output;
    if (!output.Create(engine.OutputPathAt(first))) {
        for (const int row : rows) engine.FailEntry(row, output.FailureReason());
        engine.m_currentIndex = engine.m_fileCount;
        return true;
    }
    const int rate = render.sampleRate();
    // Where each row ends in the output, to tell which row a stop came in.
    std::vector<int64_t> ends;
    for (size_t s = 0; s < rows.size(); ++s)
        ends.push_back(render.segmentStart(s) + render.segmentLength(s));
    const auto rowAt = [&](int64_t sample) {
        const size_t s = size_t(std::upper_bound(ends.begin(), ends.end(), sample) - ends.begin());
        return std::min(s, rows.size() - 1);
    };
    const Mp3Render::Result result = WriteRenderForJob(engine, render, output, id3);
    if (result == Mp3Render::Result::Reencode) {
        output.Discard();
        engine.m_audioClock = 0.0;
        engine.m_percent = -1;
        engine.m_lossless = false;
        return Decline(engine, render.why());
    }
    const int64_t written = render.samplesWritten();
    const bool publishable = result != Mp3Render::Result::Failed && written > 0;
    if (publishable && output.Publish(engine.m_nameSuffix)) {
        engine.SetOutputPath(first, output.path());
        engine.m_writtenPath = output.path();
        engine.m_audioClock = double(written) / rate;
        for (size_t s = 0; s < rows.size(); ++s) {
            const int row = rows[s];
            const int64_t length = render.segmentLength(s);
            const int64_t kept = std::clamp<int64_t>(written - render.segmentStart(s), 0, length);
            engine.m_entrySeconds[size_t(row)] = double(kept) / rate;
            if (kept == length) engine.m_fileStatus[size_t(row)] = kStatusCompleted;
        }
        const bool stopped = result == Mp3Render::Result::Stopped;
        if (!stopped) engine.m_percent = 100;
        // A stopped join stays at the row it was stopped in.
        engine.m_currentIndex = stopped ? rows[rowAt(written)] : engine.m_fileCount;
        return true;
    }
    output.Discard();
    const std::string reason =
        output.failed() ? output.FailureReason() : engine.InputReason(first, render.why());
    for (const int row : rows) engine.FailEntry(row, reason);
    engine.m_currentIndex = engine.m_fileCount;
    return true;
}
