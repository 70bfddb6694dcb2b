/*
 * Turns JobProgress and JobOutcome values into the texts the progress dialog shows.
 * FileProgressText, TotalProgressText and MakingText fill the dialog's labels, StoppedRowText
 * fills a series row, and OutcomeMessage builds the final message. OutcomeMessage combines the
 * private helpers: CrossfadeLine and MakingLines for a success, EntryLine for each file after a
 * stop, and ReasonLines for a failure. Every length goes through LengthText, which formats whole
 * milliseconds with FormatTimeCode.
 */
#include "JobMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "TimeCode.h"

namespace {

// A failed join of many files lists this many reasons, then a count.
constexpr size_t kMaxReasonLines = 10;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString LengthText(double seconds) {
    // Example: 1.5 s becomes 1500 ms. Negative values clamp to 0, and values past INT32_MAX
    // milliseconds clamp to INT32_MAX, so the int32_t conversion stays in range.
    const double ms = std::clamp(std::floor(seconds * 1000.0), 0.0, double(INT32_MAX));
    return Text(FormatTimeCode(int32_t(ms)));
}

// A crossfaded join is shorter than its files together: how long it is, and
// by how much the overlaps shortened it.
QString CrossfadeLine(const JobOutcome& outcome) {
    // The test !(x > 0) rejects NaN as well as zero and negative values. Example: 3 seams of 2 s
    // give "overlap by 2.000 s at each of 3 seam(s)".
    if (outcome.crossfadeSeams <= 0 || !(outcome.crossfadeSeconds > 0)) return {};
    return QStringLiteral("\nLength %1: the files overlap by %2 s at each of %3 seam(s).")
        .arg(LengthText(outcome.seconds), QString::number(outcome.crossfadeSeconds, 'f', 3))
        .arg(outcome.crossfadeSeams);
}

QString ReasonLines(const JobOutcome& outcome) {
    QString lines;
    // Example: 25 reasons give 10 lines followed by "... and 15 more". Every line ends with a
    // newline.
    const size_t shown = std::min(outcome.reasons.size(), kMaxReasonLines);
    for (size_t i = 0; i < shown; ++i) lines += Text(outcome.reasons[i]) + QLatin1Char('\n');
    if (outcome.reasons.size() > shown) {
        lines += QStringLiteral("... and %1 more\n").arg(outcome.reasons.size() - shown);
    }
    return lines;
}

// NotReached, and any value outside the enumerators, ends with "not reached".
QString EntryLine(const StoppedEntry& entry) {
    const QString name = Text(entry.fileName);
    switch (entry.state) {
        case StoppedEntry::State::Complete:
            return name + QStringLiteral(": complete");
        case StoppedEntry::State::PartlyKept:
            return name + QStringLiteral(": partly kept (") + LengthText(entry.seconds) +
                   QLatin1Char(')');
        case StoppedEntry::State::Failed:
            return name + QStringLiteral(": failed, not in the kept file");
        case StoppedEntry::State::NotReached:
            break;
    }
    return name + QStringLiteral(": not reached");
}

}  // namespace

// The branches are ordered from most to least specific. A lossless job that re-encoded frames
// under fades matches the first branch before the second can. For a job that is not lossless, the
// settings line and the reason line can both appear.
QString MakingLines(const JobOutcome& outcome) {
    if (outcome.lossless && outcome.framesEncoded > 0 && outcome.faded) {
        return QStringLiteral(
                   "\nFrames copied, %1 of %2 re-encoded under the fades and at the seams and "
                   "edges.")
            .arg(outcome.framesEncoded)
            .arg(outcome.framesInAll);
    }
    if (outcome.lossless && outcome.framesEncoded > 0) {
        return QStringLiteral(
                   "\nFrames copied, %1 of %2 re-encoded at the seams and edges "
                   "(where a copy cannot be exact).")
            .arg(outcome.framesEncoded)
            .arg(outcome.framesInAll);
    }
    if (outcome.lossless) {
        return outcome.kind == JobKind::Cut
                   ? QStringLiteral("\nLossless: the source's frames were copied, not re-encoded.")
                   : QStringLiteral("\nLossless: the files' frames were copied, not re-encoded.");
    }
    QString lines;
    if (outcome.reencodedAt) {
        lines += QStringLiteral("\nRe-encoded at ") + EncodingText(*outcome.reencodedAt) +
                 QLatin1Char('.');
    }
    if (!outcome.reencodeReason.empty()) {
        lines += QStringLiteral("\nThe frames could not be copied: ") +
                 QString::fromStdString(outcome.reencodeReason) + QLatin1Char('.');
    }
    return lines;
}

QString EncodingText(const JobEncoding& encoding) {
    // Example: 1 channel gives "mono", 2 give "stereo", 6 give "6 channels". The bit rate is
    // truncated to whole kbps, so 127999 gives 127.
    const QString channels = encoding.channels == 1 ? QStringLiteral("mono")
                             : encoding.channels == 2
                                 ? QStringLiteral("stereo")
                                 : QStringLiteral("%1 channels").arg(encoding.channels);
    return QStringLiteral("%1 kbps, %2 Hz, %3")
        .arg(QString::number(encoding.bitRate / 1000), QString::number(encoding.sampleRate),
             channels);
}

QString StoppedRowText(double keptSeconds) {
    // Zero or a negative length means none of the file was kept.
    if (keptSeconds <= 0.0) return QStringLiteral("Not reached");
    return QStringLiteral("Partly kept (") + LengthText(keptSeconds) + QLatin1Char(')');
}

QString OutcomeMessage(const JobOutcome& outcome) {
    const bool cut = outcome.kind == JobKind::Cut;
    const QString path = Text(outcome.path);
    switch (outcome.result) {
        case JobOutcome::Result::Succeeded:
            return (cut ? QStringLiteral("Congratulations! The clip has been saved as\n")
                        : QStringLiteral("Congratulations! The joined file has been saved as\n")) +
                   path + CrossfadeLine(outcome) + MakingLines(outcome);
        case JobOutcome::Result::Stopped:
            // An empty path means the stop kept no file.
            if (path.isEmpty()) {
                return cut ? QStringLiteral("The cut was stopped. Nothing was kept.")
                           : QStringLiteral("The join was stopped. Nothing was kept.");
            }
            {
                QString message = (cut ? QStringLiteral("The cut was stopped. Kept: ")
                                       : QStringLiteral("The join was stopped. Kept: ")) +
                                  path + QStringLiteral(" (") + LengthText(outcome.seconds) +
                                  QLatin1Char(')');
                // Each file of the join, as it is in the kept file.
                for (const StoppedEntry& entry : outcome.entries)
                    message += QLatin1Char('\n') + EntryLine(entry);
                return message;
            }
        case JobOutcome::Result::Failed:
            break;
    }
    QString message =
        cut ? QStringLiteral("The cut failed.\n") : QStringLiteral("The join failed.\n");
    message += ReasonLines(outcome);
    if (!cut && !path.isEmpty()) {
        message += QStringLiteral("What could be joined was saved as\n") + path + QLatin1Char('\n');
    }
    // The reasons name each file or folder and the cause: nothing more to add.
    message.chop(1);
    return message;
}

QString FileProgressText(const JobProgress& progress) {
    // Where the stop came, until the worker has returned and the end message
    // tells what was kept.
    if (progress.stopping) {
        return QStringLiteral("Stopping at %1% of %2...")
            .arg(QString::number(progress.percent), Text(progress.fileName));
    }
    // Example: "a.mp3   42% has completed", with three spaces between the name and the percentage.
    return Text(progress.fileName) + QStringLiteral("   ") + QString::number(progress.percent) +
           QStringLiteral("% has completed");
}

QString MakingText(const JobProgress& progress) {
    // Lossless is checked first and wins over a re-encoding setting.
    if (progress.lossless) return QStringLiteral("Copying frames (lossless)");
    if (progress.reencodingAt) {
        return QStringLiteral("Re-encoding at ") + EncodingText(*progress.reencodingAt);
    }
    return QString();
}

QString TotalProgressText(const JobProgress& progress) {
    // Example: "3 Task Completed / Total 5 Task(s)".
    return QString::number(progress.completed) + QStringLiteral(" Task Completed / Total ") +
           QString::number(progress.total) + QStringLiteral(" Task(s)");
}
