// `zorvani-cli split` driven as a user would: pieces named and tagged from a
// cue sheet, each exactly its range and together the whole recording;
// silences; label files, fixed lengths and typed times; refused inputs that
// write nothing; a stop in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioAnalysis.h"
#include "ChildProcess.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using hardening::ChildProcess;
using hardening::CliProgram;

namespace {

// The sample rate all expected frame counts below are worked out at. They only match pieces that
// decode at 44100 samples a second.
constexpr int kRate = 44100;

// The sample a time in seconds falls on, as every cut maps it.
int64_t Sample(double seconds) {
    // Rounds to nearest rather than truncating, so a product landing just under a whole number
    // still maps to it: 3.3 s gives 145530. Cue times on the 1/75 s grid land on whole samples,
    // since 44100 / 75 is 588.
    return std::llround(seconds * kRate);
}

using testsupport::MakeRecording;
using testsupport::Stretch;

// Names only, without the folder. They are sorted because directory_iterator gives no fixed order,
// and comparisons against an expected list need the same order on every run.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct SplitRun {
    // Stays -1 until RunProgram returns, so a run that never set it cannot pass a check for exit 0
    // or 1.
    int exit = -1;
    std::string output;
};

// Builds the command line as the program path, the word split, then the caller's arguments in
// order. Everything RunProgram hands back is kept as output for text checks and failure messages.
SplitRun Split(const std::vector<std::string>& args) {
    SplitRun run;
    std::vector<std::string> argv{CliProgram(), "split"};
    argv.insert(argv.end(), args.begin(), args.end());
    run.exit = testsupport::RunProgram(argv, &run.output);
    return run;
}

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the cue text's CRLF line ends byte for byte instead of letting a text
    // stream translate them. The temporary stream closes at the end of the statement, so the file
    // is complete before the program runs.
    std::ofstream(path, std::ios::binary) << text;
}

// Five tracks of tones of their own pitch, and a cue sheet naming them.
constexpr double kTrackStarts[] = {0.0, 31.0, 67.0 + 37.0 / 75, 100.0 + 20.0 / 75, 141.0};
// Each track gets its own pitch, 110 Hz from the next, so EstimateFrequency with its 2 Hz
// tolerance can tell which tone landed in which piece.
constexpr double kTrackHz[] = {220.0, 330.0, 440.0, 550.0, 660.0};

// Uses CRLF line ends throughout. Track 2's title carries ':' and '/', which cannot stand in a
// file name, so file names and tags can be checked apart.
std::string FiveTrackCue(const std::string& fileName) {
    std::string cue =
        "REM DATE 1999\r\nPERFORMER \"The Testers\"\r\nTITLE \"Tones Live\"\r\nFILE \"" + fileName +
        "\" WAVE\r\n";
    // Cue times are minutes:seconds:frames at 75 frames a second, so 01:07:37 is 67 + 37/75 s, the
    // same value as kTrackStarts[2].
    const char* times[] = {"00:00:00", "00:31:00", "01:07:37", "01:40:20", "02:21:00"};
    for (int i = 0; i < 5; ++i)
        cue += "  TRACK 0" + std::to_string(i + 1) + " AUDIO\r\n    TITLE \"Tone " +
               std::to_string(i + 1) + (i == 1 ? ": a/b" : "") + "\"\r\n    INDEX 01 " + times[i] +
               "\r\n";
    return cue;
}

std::vector<Stretch> FiveTones(double totalSeconds) {
    std::vector<Stretch> stretches;
    for (int i = 0; i < 5; ++i) {
        // Every tone but the last runs to the next start; the last runs to totalSeconds, so
        // FiveTones(180.0) ends with a 39 s tone.
        const double end = i + 1 < 5 ? kTrackStarts[i + 1] : totalSeconds;
        stretches.push_back({kTrackHz[i], end - kTrackStarts[i]});
    }
    return stretches;
}

// Output names in track order: a two-digit number, the title, and always .mp3. In track 2's title,
// ':' and '/' each became '_'.
const char* const kPieceNames[] = {"01 - Tone 1.mp3", "02 - Tone 2_ a_b.mp3", "03 - Tone 3.mp3",
                                   "04 - Tone 4.mp3", "05 - Tone 5.mp3"};

// A 3-minute MP3 with a cover picture, split at its cue sheet: every piece
// is named and tagged from the cue, holds exactly its range, and the pieces'
// decodes one after the other are the source's decode, sample for sample.
TEST(SplitCue, Mp3PiecesAreNamedTaggedExactAndLossless) {
    testsupport::TempDir dir;
    const std::string plain = dir.file("plain.mp3");
    // The plain MP3 is made first. The next step copies its audio unchanged and only adds a cover,
    // so the source decodes to this encoding's samples.
    ASSERT_TRUE(MakeRecording(plain, FiveTones(180.0), {"-c:a", "libmp3lame", "-b:a", "128k"}));
    const std::string source = dir.file("live.mp3");
    // One 32x32 PNG frame goes in as an attached picture in an ID3v2.3 tag, so the pieces can be
    // checked for carrying the cover along.
    ASSERT_TRUE(testsupport::RunFfmpeg({"-i",
                                        plain,
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "color=c=red:s=32x32:d=1",
                                        "-frames:v",
                                        "1",
                                        "-map",
                                        "0:a",
                                        "-map",
                                        "1:v",
                                        "-c:a",
                                        "copy",
                                        "-c:v",
                                        "png",
                                        "-disposition:v",
                                        "attached_pic",
                                        "-id3v2_version",
                                        "3",
                                        source}));
    WriteText(dir.file("live.cue"), FiveTrackCue("live.mp3"));
    const std::string out = dir.file("out");
    fs::create_directory(out);

    const SplitRun run = Split({source, "--cue", dir.file("live.cue"), "--out", out});
    ASSERT_EQ(run.exit, 0) << run.output;
    // The folder must hold exactly the five names and nothing else, such as a temporary or
    // leftover file.
    ASSERT_EQ(FilesIn(out),
              std::vector<std::string>(std::begin(kPieceNames), std::end(kPieceNames)))
        << run.output;

    // The decoded source serves twice: as the end of the last piece, and as the sample stream the
    // joined pieces must equal.
    const testsupport::DecodedAudio whole = testsupport::DecodeAudioFile(source);
    ASSERT_TRUE(whole.ok) << whole.error;
    std::vector<float> joined;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kPieceNames[i]);
        const std::string piece = out + "/" + kPieceNames[i];
        // The program's output must mention each written piece by its full path.
        EXPECT_NE(run.output.find(piece), std::string::npos) << run.output;
        // The title tag keeps the cue's text, ':' and '/' included, unlike the file name.
        const std::string title = i == 1 ? "Tone 2: a/b" : "Tone " + std::to_string(i + 1);
        EXPECT_EQ(testsupport::FfprobeValue(piece, "format_tags=title"), title);
        EXPECT_EQ(testsupport::FfprobeValue(piece, "format_tags=artist"), "The Testers");
        EXPECT_EQ(testsupport::FfprobeValue(piece, "format_tags=album"), "Tones Live");
        EXPECT_EQ(testsupport::FfprobeValue(piece, "format_tags=track"),
                  std::to_string(i + 1) + "/5");
        // Both streams survive in every piece, the MP3 audio and the PNG cover, listed in that
        // order.
        EXPECT_EQ(testsupport::FfprobeValue(piece, "stream=codec_name"), "mp3\npng");

        const testsupport::DecodedAudio decoded = testsupport::DecodeAudioFile(piece);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        // The last piece ends at the source's decoded length, not at a nominal 180 s. The others
        // end at the next start; e.g. piece 2 spans Sample(67 + 37/75) - Sample(31) = 2976456 -
        // 1367100 = 1609356 frames.
        const int64_t end = i + 1 < 5 ? Sample(kTrackStarts[i + 1]) : whole.frames();
        EXPECT_EQ(decoded.frames(), end - Sample(kTrackStarts[i]));
        // Measured from 1 s to 6 s into the piece, clear of its cut edges; the shortest piece is
        // about 32.8 s.
        EXPECT_NEAR(testsupport::EstimateFrequency(decoded, 1.0, 5.0), kTrackHz[i], 2.0);
        joined.insert(joined.end(), decoded.samples.begin(), decoded.samples.end());
    }
    // Exact float equality over the whole sequence. Any re-encoding, gap or overlap at a cut would
    // change at least one sample.
    EXPECT_TRUE(joined == whole.samples) << "the pieces do not make up the recording";
}

// A WAV source is encoded once per piece; each piece is exactly its range.
TEST(SplitCue, WavPiecesHaveExactLengths) {
    testsupport::TempDir dir;
    const std::string source = dir.file("live.wav");
    ASSERT_TRUE(MakeRecording(source, FiveTones(150.0), {}));
    WriteText(dir.file("live.cue"), FiveTrackCue("live.wav"));
    const std::string out = dir.file("out");
    fs::create_directory(out);

    const SplitRun run = Split({source, "--cue", dir.file("live.cue"), "--out", out});
    ASSERT_EQ(run.exit, 0) << run.output;
    // Only the count is checked here; the names are the same five as in the MP3 test.
    ASSERT_EQ(FilesIn(out).size(), 5u) << run.output;
    int64_t total = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kPieceNames[i]);
        const testsupport::DecodedAudio decoded =
            testsupport::DecodeAudioFile(out + "/" + kPieceNames[i]);
        // A WAV source has an exact length, so even the last piece is checked against
        // Sample(150.0) = 6615000.
        const int64_t end = i + 1 < 5 ? Sample(kTrackStarts[i + 1]) : Sample(150.0);
        EXPECT_EQ(decoded.frames(), end - Sample(kTrackStarts[i]));
        total += decoded.frames();
    }
    // The lengths add up to the full 150 s, so the pieces neither overlap nor leave a gap.
    EXPECT_EQ(total, Sample(150.0));
}

// Tones with four silences at known places: split in their middles, or with
// the silences left out.
TEST(SplitSilence, PiecesMeetInTheMiddleOfEachSilenceOrLeaveThemOut) {
    testsupport::TempDir dir;
    const std::string source = dir.file("talk.wav");
    // Frequency 0 is silence. The four silences sit at [5, 6), [10.5, 12.5), [18.5, 19.3) and
    // [22.3, 23.8) s in a 27.8 s recording. Even the shortest, 0.8 s, exceeds the 0.5 s
    // --min-silence, so five pieces are expected.
    const std::vector<Stretch> stretches{{300, 5.0}, {0, 1.0},   {400, 4.5}, {0, 2.0},  {500, 6.0},
                                         {0, 0.8},   {600, 3.0}, {0, 1.5},   {700, 4.0}};
    ASSERT_TRUE(MakeRecording(source, stretches, {}));
    std::vector<std::pair<double, double>> silences;  // [start, end) in seconds
    double at = 0.0;
    // Walks the stretches once, recording each silence's span. When the walk ends, at holds the
    // total length, 27.8 s.
    for (const Stretch& s : stretches) {
        if (s.frequency == 0) silences.emplace_back(at, at + s.seconds);
        at += s.seconds;
    }

    // Each mode writes into its own folder, so the two runs cannot see each other's files.
    for (const bool leaveOut : {false, true}) {
        SCOPED_TRACE(leaveOut ? "silences left out" : "split in the middle");
        const std::string out = dir.file(leaveOut ? "left-out" : "middle");
        fs::create_directory(out);
        std::vector<std::string> args{source,          "--silence", "--threshold", "-40",
                                      "--min-silence", "0.5",       "--out",       out};
        if (leaveOut) args.push_back("--leave-out");
        const SplitRun run = Split(args);
        ASSERT_EQ(run.exit, 0) << run.output;
        const std::vector<std::string> names = FilesIn(out);
        ASSERT_EQ(names, (std::vector<std::string>{"talk-01.mp3", "talk-02.mp3", "talk-03.mp3",
                                                   "talk-04.mp3", "talk-05.mp3"}))
            << run.output;
        double pieceStart = 0.0;
        for (size_t i = 0; i < names.size(); ++i) {
            const testsupport::DecodedAudio piece =
                testsupport::DecodeAudioFile(out + "/" + names[i]);
            ASSERT_TRUE(piece.ok) << piece.error;
            if (leaveOut) {
                // The sound alone: as long as its tone, no silence in it.
                EXPECT_NEAR(piece.seconds(), stretches[2 * i].seconds, 0.010) << names[i];
                // No stretch of 50 ms or more below 0.01 amplitude may remain inside a piece that
                // should hold sound only.
                EXPECT_LT(testsupport::LongestNearSilence(piece, 0, piece.seconds(), 0.01f), 0.05)
                    << names[i];
                continue;
            }
            // Piece ends are accumulated from decoded lengths, since in this mode the pieces
            // follow one another without gaps.
            const double pieceEnd = pieceStart + piece.seconds();
            // Only the first four pieces end in a silence; their expected ends are the middles
            // 5.5, 11.5, 18.9 and 23.05 s.
            if (i < silences.size()) {
                const double middle = (silences[i].first + silences[i].second) / 2;
                EXPECT_NEAR(pieceEnd, middle, 0.010) << names[i];
            }
            pieceStart = pieceEnd;
        }
        if (!leaveOut) {
            // With every silence kept, the pieces together span the whole 27.8 s, within one
            // sample.
            EXPECT_NEAR(pieceStart, at, 1.0 / kRate);
        }
    }
}

// Label files, fixed lengths and typed times give exactly the pieces they
// name.
TEST(SplitPoints, LabelsEveryAndAtCutExactlyThere) {
    testsupport::TempDir dir;
    const std::string source = dir.file("rec.mp3");
    ASSERT_TRUE(MakeRecording(source, {{440, 25.0}}, {"-c:a", "libmp3lame", "-b:a", "192k"}));
    // A piece running to the end is measured against this decoded length, not a nominal 25 s.
    const int64_t length = testsupport::DecodeAudioFile(source).frames();
    // The decoded length must be within 1 ms, about 44 samples, of the 25 s asked for.
    ASSERT_NEAR(double(length) / kRate, 25.0, 0.001);
    // The last piece of a split by points runs to the end of the audio.
    constexpr double kToTheEnd = -1;
    // Three ranges with gaps between them, 7.25 to 10 and 10.5 to 20.000001, and the middle label
    // is empty. 20.000001 s still maps to sample 882000, so a sub-sample fraction must not shift
    // the cut.
    WriteText(dir.file("labels.txt"), "1.5\t7.25\tIntro\n10\t10.5\t\n20.000001\t25\tEnd\n");
    // Each case holds the option's arguments, the expected start and end of each piece in seconds,
    // and the file names in piece order.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<double, double>> pieces;
        std::vector<std::string> names;
    } cases[] = {
        {"labels",
         {"--labels", dir.file("labels.txt")},
         {{1.5, 7.25}, {10, 10.5}, {20.000001, 25}},
         {"01 - Intro.mp3", "rec-02.mp3", "03 - End.mp3"}},
        {"every",
         {"--every", "0:10"},
         {{0, 10}, {10, 20}, {20, kToTheEnd}},
         {"rec-01.mp3", "rec-02.mp3", "rec-03.mp3"}},
        {"at",
         {"--at", "3.3,7.125,19"},
         {{0, 3.3}, {3.3, 7.125}, {7.125, 19}, {19, kToTheEnd}},
         {"rec-01.mp3", "rec-02.mp3", "rec-03.mp3", "rec-04.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file(c.name);
        fs::create_directory(out);
        std::vector<std::string> args{source, "--out", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const SplitRun run = Split(args);
        ASSERT_EQ(run.exit, 0) << run.output;
        // Titled labels give "NN - title" names, and the empty one falls back to the source name
        // with its position number, 2. The copy is sorted to match FilesIn, while c.names keeps
        // piece order for the length checks.
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(FilesIn(out), expected) << run.output;
        for (size_t i = 0; i < c.names.size(); ++i) {
            const auto [start, end] = c.pieces[i];
            // Label ranges end at their own times; only the last piece of --every or --at ends at
            // the decoded length.
            const int64_t endSample = end == kToTheEnd ? length : Sample(end);
            EXPECT_EQ(testsupport::DecodeAudioFile(out + "/" + c.names[i]).frames(),
                      endSample - Sample(start))
                << c.names[i];
        }
    }
}

// Points written out with --export and read back split the same way: a
// label file exactly, a cue sheet to its 1/75 s.
TEST(SplitPoints, ExportedPointsSplitTheSameWay) {
    testsupport::TempDir dir;
    const std::string source = dir.file("rec.wav");
    ASSERT_TRUE(
        MakeRecording(source, {{440, 4.3}, {0, 1.1}, {550, 3.0}, {0, 0.9}, {660, 2.0}}, {}));
    const std::vector<std::string> silence{"--silence", "--threshold", "-40", "--min-silence",
                                           "0.5"};
    // 7.001 s lies off the 1/75 s grid, so writing it to a cue sheet has to round it.
    const std::vector<std::string> at{"--at", "1.3,2.25,7.001"};
    const struct {
        const char* name;
        std::vector<std::string> points;
        const char* list;
        const char* readBack;
        // Labels must read back exactly. A cue sheet rounds each point to 1/75 s (588 samples),
        // which can move a cut by up to half of that, 294 samples, plus 1 for rounding to samples:
        // kRate / 150 + 1 = 295.
        int64_t tolerance;  // samples
    } cases[] = {
        {"silences as labels", silence, "points.txt", "--labels", 0},
        {"times as a cue sheet", at, "points.cue", "--cue", kRate / 150 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs one split into its own folder and returns the decoded frame counts in name order.
        // It uses EXPECT because gtest's ASSERT macros cannot be used in a lambda that returns a
        // value.
        const auto lengths = [&](const std::vector<std::string>& points, const std::string& out) {
            fs::create_directory(out);
            std::vector<std::string> args{source, "--out", out};
            args.insert(args.end(), points.begin(), points.end());
            const SplitRun run = Split(args);
            EXPECT_EQ(run.exit, 0) << run.output;
            std::vector<int64_t> frames;
            for (const std::string& name : FilesIn(out))
                frames.push_back(testsupport::DecodeAudioFile(out + "/" + name).frames());
            return frames;
        };
        const std::string list = dir.file(c.list);
        // The export run is given the path of the list to write and no --out folder.
        std::vector<std::string> exportArgs{source, "--export", list};
        exportArgs.insert(exportArgs.end(), c.points.begin(), c.points.end());
        const SplitRun exported = Split(exportArgs);
        ASSERT_EQ(exported.exit, 0) << exported.output;
        // The output names the list that was written.
        EXPECT_NE(exported.output.find(list), std::string::npos) << exported.output;

        const std::vector<int64_t> direct = lengths(c.points, dir.file(c.list) + ".direct");
        const std::vector<int64_t> readBack =
            lengths({c.readBack, list}, dir.file(c.list) + ".read");
        ASSERT_EQ(direct.size(), readBack.size());
        EXPECT_GE(direct.size(), 3u);
        // Running totals are compared, so each cut point is held within the tolerance. Comparing
        // lengths would let two rounding errors add up.
        int64_t directEnd = 0, readBackEnd = 0;
        for (size_t i = 0; i < direct.size(); ++i) {
            directEnd += direct[i];
            readBackEnd += readBack[i];
            EXPECT_NEAR(double(readBackEnd), double(directEnd), double(c.tolerance)) << i;
        }
        // Both splits run to the end of the same audio, so the final ends match exactly.
        EXPECT_EQ(readBackEnd, directEnd);
    }
}

// A refused cue sheet, label file or list of points names the line and the
// cause, and nothing is written.
TEST(SplitRefusals, BadPointsWriteNothing) {
    testsupport::TempDir dir;
    const std::string source = dir.file("rec.mp3");
    // A 20 s recording, so any time past 20 s is past the end.
    ASSERT_TRUE(MakeRecording(source, {{440, 20.0}}, {"-c:a", "libmp3lame"}));
    // Three lines long, so any lines appended to it are numbered from 4.
    const std::string good = "FILE \"rec.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    const struct {
        const char* name;
        std::string file;  // written as list.cue / list.txt
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"cue of another file",
         "FILE \"other.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         {"--cue"},
         "list.cue: line 1: FILE \"other.mp3\" names another file"},
        {"cue past the end",
         good + "TRACK 02 AUDIO\nINDEX 01 00:25:00\n",
         {"--cue"},
         "list.cue: line 5: the time 00:25:00 is past the end"},
        {"cue out of order",
         good + "TRACK 02 AUDIO\nINDEX 01 00:10:00\nTRACK 03 AUDIO\n"
                "INDEX 01 00:09:00\n",
         {"--cue"},
         "list.cue: line 7: the track starts at 00:09:00, not after"},
        {"cue malformed",
         good + "TRACK 02 AUDIO\nINDEX 01 0:10\n",
         {"--cue"},
         "list.cue: line 5: \"0:10\" is not a time"},
        {"labels malformed",
         "1\t2\ta\n3\tfour\tb\n",
         {"--labels"},
         "list.txt: line 2: \"four\" is not a time"},
        {"labels past the end",
         "1\t2\ta\n3\t21\tb\n",
         {"--labels"},
         "list.txt: line 2: the time 00:00:21.000 is past the end"},
        {"at out of order", "", {"--at", "0:10,0:05"}, "not after the one before"},
        {"at past the end", "", {"--at", "0:10,0:30"}, "past the end"},
        {"missing cue", "", {"--cue", dir.file("none.cue")}, "none.cue: no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{source, "--out", dir.file("out")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Cases ending in --cue or --labels get their text written to list.cue or list.txt, and
        // its path is appended. The missing-cue case already names a file that is never written.
        if (args.back() == "--cue" || args.back() == "--labels") {
            const std::string list = dir.file(args.back() == "--cue" ? "list.cue" : "list.txt");
            WriteText(list, c.file);
            args.push_back(list);
        }
        // The folder is emptied before each case, so a file left by an earlier case cannot hide or
        // fake a write.
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        const SplitRun run = Split(args);
        EXPECT_EQ(run.exit, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Each refusal must come before any piece is written.
        EXPECT_TRUE(FilesIn(dir.file("out")).empty()) << run.output;
    }
    // A missing output folder is said once, before any piece is begun.
    const SplitRun run = Split({source, "--every", "0:05", "--out", dir.file("nowhere")});
    // The nowhere folder is never created, so this run must fail.
    EXPECT_EQ(run.exit, 1) << run.output;
    const std::string said = "the output folder " + dir.file("nowhere") + " does not exist";
    EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
    // The first and last occurrence at the same place means the message appears exactly once.
    EXPECT_EQ(run.output.find(said), run.output.rfind(said)) << run.output;
    // No progress line for piece 1 appeared, so the check came before any piece was started.
    EXPECT_EQ(run.output.find("piece 1/"), std::string::npos) << run.output;
}

// Ctrl-C while the second piece is under way: the first stays as written,
// the second keeps what was cut of it, and no later piece is begun.
TEST(SplitStop, StopKeepsTheFinishedPiecesAndThePartOfTheCurrentOne) {
    testsupport::TempDir dir;
    const std::string source = dir.file("long.wav");
    // 600 s cut every 180 s gives four pieces of 180, 180, 180 and 60 s.
    ASSERT_TRUE(MakeRecording(source, {{440, 600.0}}, {}));
    const std::string out = dir.file("out");
    fs::create_directory(out);
    // Started as a child process so the test can read its output while it runs and send it a
    // signal.
    ChildProcess child({CliProgram(), "split", source, "--every", "3:00", "--out", out});
    ASSERT_TRUE(child.WaitForLine(
        [](const std::string& line) {
            // A progress line starting "2/4 " at 20 percent or more means piece 2 has run long
            // enough to have cut something. Five minutes is the limit for reaching it.
            return line.rfind("2/4 ", 0) == 0 && hardening::ProgressPercent(line) >= 20;
        },
        std::chrono::minutes(5)))
        << child.output();
    // The same signal that Ctrl-C sends.
    child.Signal(SIGINT);
    // A stopped run ends with exit code 1, within five minutes.
    EXPECT_EQ(child.Finish(std::chrono::minutes(5)), 1) << child.output();
    const std::string& output = child.output();
    EXPECT_NE(output.find("piece 1/4, re-encoded: " + out + "/long-01.mp3\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("piece 2/4 stopped; kept what was cut so far: " + out + "/long-02.mp3\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Stopped; 1 of 4 pieces finished"), std::string::npos) << output;
    // No progress line for piece 3 was ever printed.
    EXPECT_EQ(output.find("3/4 "), std::string::npos) << output;
    ASSERT_EQ(FilesIn(out), (std::vector<std::string>{"long-01.mp3", "long-02.mp3"}));
    // The finished first piece is its full 180 s, 7938000 frames.
    EXPECT_EQ(testsupport::DecodeAudioFile(out + "/long-01.mp3").frames(), Sample(180.0));
    const int64_t kept = testsupport::DecodeAudioFile(out + "/long-02.mp3").frames();
    // The kept part of piece 2 is neither empty nor the full 180 s.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, Sample(180.0));
}

}  // namespace
