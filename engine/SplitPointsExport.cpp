/*
 * Writes a split plan as a cue sheet or a label file, chosen by the requested name's extension.
 * The text is built in memory and then written through CopyOutputFile in the order Create, Write,
 * Publish. The first step that fails stops the rest, and its reason becomes the error.
 */
#include "SplitPointsExport.h"

#include <cctype>
#include <cstdint>
#include <filesystem>

#include "CopyOutputFile.h"
#include "CueSheet.h"
#include "LabelFile.h"

namespace {

bool EndsWithCue(const std::string& path) {
    // Names shorter than ".cue" cannot end in it; the comparison ignores case, so "Album.CUE"
    // matches.
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".cue";
}

}  // namespace

PointsExport ExportSplitPoints(const SplitPlan& plan, const std::string& recording,
                               const std::string& requested) {
    namespace fs = std::filesystem;
    std::string text;
    if (EndsWithCue(requested)) {
        // A cue sheet names its recording from its own folder, so that the
        // two can move together.
        std::error_code error;
        const fs::path folder = fs::absolute(requested, error).parent_path();
        const fs::path source = fs::absolute(recording, error);
        // For example, with the cue sheet at /m/a/x.cue, /m/a/rec.flac becomes "rec.flac" and
        // /m/b/rec.flac "../b/rec.flac".
        const fs::path relative = source.lexically_relative(folder);
        // When no relative path can be formed, the absolute path is written.
        text = WriteCueSheet(plan, (relative.empty() ? source : relative).string());
    } else {
        text = WriteLabelFile(plan);
    }
    CopyOutputFile file;
    int32_t suffix = -1;
    PointsExport result;
    if (!file.Create(requested) ||
        !file.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size()) ||
        !file.Publish(suffix)) {
        result.error = file.FailureReason();
        return result;
    }
    result.path = file.path();
    return result;
}
