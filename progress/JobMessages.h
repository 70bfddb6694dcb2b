#pragma once

#include <QString>

#include "JobMonitor.h"

// "128 kbps, 44100 Hz, stereo": output settings as the user reads them.
QString EncodingText(const JobEncoding& encoding);

// How an output was made, as lines to follow its path ("\nLossless: the
// source's frames were copied, not re-encoded.", "\nRe-encoded at 128 kbps,
// 44100 Hz, stereo.", with the reason the frames could not be copied when
// they could have been); empty when there is nothing to say.
QString MakingLines(const JobOutcome& outcome);

// The message that tells the user how a job ended: the file written, why it
// failed, or what a stop kept.
QString OutcomeMessage(const JobOutcome& outcome);

// The current-file and total lines of the progress dialog.
QString FileProgressText(const JobProgress& progress);
QString TotalProgressText(const JobProgress& progress);
// How the output is being made: "Copying frames (lossless)", "Re-encoding at
// 128 kbps, 44100 Hz, stereo", or nothing (a cut at its source's own settings).
QString MakingText(const JobProgress& progress);

// The status a joiner row shows when a stop left it unfinished: "Partly kept
// (00:00:01.500)" with the length of it in the kept file, or "Not reached".
QString StoppedRowText(double keptSeconds);
