#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GainEnvelope.h"

// The jobs the engine runs, as values: the window and the command line tool
// describe a cut or a join here and hand it to AVConvert::Start, which fills
// the engine's job fields from it in one place. Outputs are always MP3.

// Bit rate, sample rate and channel count of the output.
struct JobEncoding {
    int32_t bitRate = 128000;
    int32_t sampleRate = 44100;
    int32_t channels = 2;
};

// One range of one file into <outputFolder>/<input's base name>.mp3.
struct CutJob {
    CutJob(std::string inputPath, std::string folder, double start, double end,
           std::optional<JobEncoding> settings = std::nullopt)
        : input(std::move(inputPath)),
          outputFolder(std::move(folder)),
          startSeconds(start),
          endSeconds(end),
          encoding(settings) {}

    std::string input;
    std::string outputFolder;
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    // Without one, the cut keeps the source's own bit rate, rate and channels
    // (read from the source when the cut opens it, never from what an earlier
    // probe or job left in the engine), which copies an MP3's frames.
    std::optional<JobEncoding> encoding;
    // An MP3 cut at its own settings copies its frames (lossless) unless this
    // is false.
    bool frameCopyAllowed = true;
    // Fades at the clip's edges; only the frames under them are re-encoded
    // when the frames are copied.
    FadeSeconds fades;
    // The output's file name in the folder instead of the input's base name
    // with ".mp3" (a piece of a split recording: "03 - Title.mp3").
    std::string outputName;
    // Tags written over the ones the output takes from its input, by their
    // FFmpeg names ("title", "artist", "album", "track", "date"); the input's
    // other tags and its cover picture are carried as usual.
    std::vector<std::pair<std::string, std::string>> tags;
};

// One row of the joiner list; an empty input is a row that is not checked.
struct JoinRow {
    std::string input;
    double startSeconds = 0.0;
    double endSeconds = 0.0;
};

// The checked rows joined in order into one file named after the first row
// that opens: <outputFolder>/<its base name><extension>.
struct JoinJob {
    std::vector<JoinRow> rows;
    std::string outputFolder;
    std::string extension = ".mp3";
    // Without one, the join keeps the files' own settings: when every row is
    // an MP3 of one sample rate and channel count their frames are copied
    // (lossless); otherwise the rows are encoded at JobEncoding's defaults.
    std::optional<JobEncoding> encoding;
    // Rows that could be copied are re-encoded when this is false.
    bool frameCopyAllowed = true;
    // Seconds by which each row is laid over the end of the one before, with
    // an equal-power crossfade (0: gapless, one after the other).
    double crossfadeSeconds = 0.0;
};
