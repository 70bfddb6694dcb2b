// Fuzzes the readers of split points: cue sheets and label files, whose text
// comes from anywhere. Besides crashes, sanitizer reports and hangs, a
// finding is a reading accepted with pieces that do not rise, that end
// before they start or past the recording's known length, or a refusal
// without a message.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CueSheet.h"
#include "LabelFile.h"

namespace {

void CheckPlan(const PlanReading& reading, double length) {
    if (!reading.ok()) return;
    double previousEnd = 0.0;
    for (const SplitPiece& piece : reading.plan.pieces) {
        if (!(piece.startSeconds >= 0.0) || !(piece.endSeconds > piece.startSeconds) ||
            piece.startSeconds + 1e-9 < previousEnd ||
            (length >= 0.0 && piece.endSeconds > length + 1e-6))
            std::abort();
        previousEnd = piece.endSeconds;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The last byte says whether the recording's length is known, and which
    // reader gets the text.
    const uint8_t choice = data[size - 1];
    const std::string text(reinterpret_cast<const char*>(data), size - 1);
    const double length = (choice & 1) != 0 ? 3600.0 : -1.0;
    PlanReading reading;
    if ((choice & 2) != 0) {
        reading = ReadCueSheet(
            text, CueContext{"/nonexistent/album.cue", "/nonexistent/album.wav", length});
    } else {
        reading = ReadLabelFile(text, "/nonexistent/labels.txt", length);
    }
    if (!reading.ok() && reading.error.empty()) std::abort();
    CheckPlan(reading, length);
    return 0;
}
