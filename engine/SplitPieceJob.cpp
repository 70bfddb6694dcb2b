/*
 * Builds the cut job of one piece of a split plan: the piece's seconds, a name from PieceFileName
 * and tags from the piece and the plan. The last piece's end is replaced with a time far past any
 * media when the plan's length is unknown or the piece reaches it.
 */
#include "SplitPieceJob.h"

namespace {

// Longer than any media file (about 31 years): "to the end".
constexpr double kToTheEnd = 1e9;

}  // namespace

CutJob SplitPieceJob(const SplitPlan& plan, size_t index, const std::string& source,
                     const std::string& folder) {
    const SplitPiece& piece = plan.pieces[index];
    const bool last = index + 1 == plan.pieces.size();
    // For example, with a length of 300.0 s and a last piece ending at 300.0 s, the end becomes
    // 1e9.
    const bool toTheEnd =
        last && (plan.lengthSeconds < 0 || piece.endSeconds >= plan.lengthSeconds);
    CutJob job{source, folder, piece.startSeconds, toTheEnd ? kToTheEnd : piece.endSeconds};
    job.outputName = PieceFileName(plan, index, source);
    // A piece without its own performer takes the album's; empty values add no tag, except the
    // track, which is always set.
    const std::string& performer = piece.performer.empty() ? plan.albumPerformer : piece.performer;
    if (!piece.title.empty()) job.tags.emplace_back("title", piece.title);
    if (!performer.empty()) job.tags.emplace_back("artist", performer);
    if (!plan.albumTitle.empty()) job.tags.emplace_back("album", plan.albumTitle);
    if (!plan.date.empty()) job.tags.emplace_back("date", plan.date);
    job.tags.emplace_back("track", PieceTrackTag(plan, index));
    return job;
}
