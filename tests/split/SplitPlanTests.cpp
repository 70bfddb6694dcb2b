// Split plans from cue sheets, label files, fixed lengths, typed times and
// silences; their export, and the names of the pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CueSheet.h"
#include "LabelFile.h"
#include "PathRules.h"
#include "SplitPlan.h"
#include "TestSupport.h"

namespace {

// A cue path, a recording path and a 600 s length. A start at 10:00:00 is exactly 600 s, at the
// very end, and is refused.
const CueContext kContext{"/music/live.cue", "/music/live.wav", 600.0};

// Reduces a plan to its start and end pairs, so a whole plan compares in one EXPECT_EQ.
std::vector<std::pair<double, double>> Ranges(const SplitPlan& plan) {
    std::vector<std::pair<double, double>> ranges;
    for (const SplitPiece& piece : plan.pieces)
        ranges.emplace_back(piece.startSeconds, piece.endSeconds);
    return ranges;
}

TEST(CueSheet, ReadsAlbumAndTracksWhateverTheLineEndsAndQuotes) {
    // One sheet mixes a byte-order mark, CRLF and LF endings, a blank line, quoted and unquoted
    // values, and an INDEX 00.
    const std::string text =
        "\xEF\xBB\xBFREM GENRE Live\r\n"
        "REM DATE 1997\r\n"
        "PERFORMER \"The Band\"\r\n"
        "TITLE Live at Home\r\n"
        "FILE \"live.wav\" WAVE\r\n"
        "  TRACK 01 AUDIO\r\n"
        "    TITLE \"Intro: \"\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n"
        "    TITLE Second Song\r\n"
        "    PERFORMER \"Guest\"\r\n"
        "    INDEX 00 01:29:70\r\n"
        "    INDEX 01 01:30:37\r\n"
        "\r\n"
        "  TRACK 03 AUDIO\n"
        "    INDEX 01 12:00:00\n";
    // A 900 s length, so the last track runs from 12:00:00 (720 s) to 900 s.
    const PlanReading reading = ReadCueSheet(text, {"/music/live.cue", "/music/live.wav", 900.0});
    ASSERT_TRUE(reading.ok()) << reading.error;
    const SplitPlan& plan = reading.plan;
    EXPECT_EQ(plan.albumPerformer, "The Band");
    EXPECT_EQ(plan.albumTitle, "Live at Home");
    EXPECT_EQ(plan.date, "1997");
    ASSERT_EQ(plan.pieces.size(), 3u);
    // The quoted title keeps its trailing space.
    EXPECT_EQ(plan.pieces[0].title, "Intro: ");
    EXPECT_EQ(plan.pieces[1].title, "Second Song");
    EXPECT_EQ(plan.pieces[1].performer, "Guest");
    // Track 3 has no TITLE line and gets an empty title.
    EXPECT_EQ(plan.pieces[2].title, "");
    // Track 2 starts at INDEX 01 01:30:37, which is 90 s plus 37/75. The INDEX 00 at 01:29:70 does
    // not move the cut, and track 1 ends where track 2 starts.
    const double second = 90.0 + 37.0 / 75.0;
    EXPECT_EQ(Ranges(plan), (std::vector<std::pair<double, double>>{
                                {0.0, second}, {second, 720.0}, {720.0, 900.0}}));
}

// One refused input: line is the 1-based line the message must name, and cause is part of its
// text.
struct Refusal {
    const char* name;
    std::string text;
    int line;
    const char* cause;
};

TEST(CueSheet, RefusesWithTheLineAndTheCause) {
    const std::string head = "FILE \"live.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    const Refusal refusals[] = {
        {"another file", "FILE \"other.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1,
         "names another file"},
        {"file in another folder", "FILE \"sub/live.wav\" WAVE\n", 1, "names another file"},
        {"past the end", head + "TRACK 02 AUDIO\nINDEX 01 10:00:00\n", 5, "past the end"},
        {"out of order",
         head + "TRACK 02 AUDIO\nINDEX 01 05:00:00\nTRACK 03 AUDIO\n"
                "INDEX 01 04:59:74\n",
         7, "not after the track before"},
        {"same start twice", head + "TRACK 02 AUDIO\nINDEX 01 00:00:00\n", 5, "not after"},
        {"frames past 74", head + "TRACK 02 AUDIO\nINDEX 01 01:00:75\n", 5, "not a time"},
        {"seconds past 59", head + "TRACK 02 AUDIO\nINDEX 01 01:60:00\n", 5, "not a time"},
        {"unknown command", head + "TRAKC 02 AUDIO\n", 4, "not a cue sheet command"},
        {"open quote", "TITLE \"Live\n" + head, 1, "no closing quote"},
        {"track without start", head + "TRACK 02 AUDIO\nTITLE x\nTRACK 03 AUDIO\n", 4,
         "no INDEX 01"},
        {"last track without start", head + "TRACK 02 AUDIO\n", 4, "no INDEX 01"},
        {"no tracks", "FILE \"live.wav\" WAVE\n", 1, "no TRACK lines"},
        {"track before file", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1, "before any FILE"},
        {"data track", "FILE \"live.wav\" WAVE\nTRACK 01 MODE1/2352\n", 2, "not audio"},
        {"index without time", head + "TRACK 02 AUDIO\nINDEX 01\n", 5, "INDEX needs"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const PlanReading reading = ReadCueSheet(refusal.text, kContext);
        EXPECT_FALSE(reading.ok());
        // Every message starts with the cue sheet's path and "line N: " before the cause.
        EXPECT_NE(
            reading.error.find("/music/live.cue: line " + std::to_string(refusal.line) + ": "),
            std::string::npos)
            << reading.error;
        EXPECT_NE(reading.error.find(refusal.cause), std::string::npos) << reading.error;
    }
}

// The FILE line is resolved from the cue sheet's folder. From cues/, "../live.wav" reaches the
// recording and passes; from the recording's own folder it points one folder higher and is
// refused.
TEST(CueSheet, FileIsTheSameFileThroughAnotherPath) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "cues");
    std::ofstream(dir.file("live.wav")) << "x";
    const std::string text = "FILE \"../live.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    EXPECT_TRUE(ReadCueSheet(text, {dir.file("cues/live.cue"), dir.file("live.wav"), 10}).ok());
    EXPECT_FALSE(ReadCueSheet(text, {dir.file("live.cue"), dir.file("live.wav"), 10}).ok());
    // Opening the cue sheet finds the same recording from its folder, past
    // a byte-order mark, comments and an unquoted name.
    EXPECT_EQ(std::filesystem::path(CueSheetRecording(text, dir.file("cues/live.cue"))),
              dir.path() / "cues" / ".." / "live.wav");
    // The byte-order mark and the REM line are passed over, and the unquoted MP3 name is read as
    // the recording.
    EXPECT_EQ(CueSheetRecording("\xEF\xBB\xBFREM x\r\nFILE live.mp3 MP3\r\n", "/a/b.cue"),
              "/a/live.mp3");
    // With no FILE line, the result is an empty string.
    EXPECT_EQ(CueSheetRecording("TITLE \"No file\"\n", "/a/b.cue"), "");
}

TEST(LabelFile, ReadsRangesAndPoints) {
    const PlanReading ranges = ReadLabelFile(
        "0.5\t10.25\tFirst one\r\n\\\t100.0\t2000.0\n10.25\t20\t\n30\t40\tLast\n", "l.txt", 60.0);
    ASSERT_TRUE(ranges.ok()) << ranges.error;
    EXPECT_EQ(Ranges(ranges.plan),
              (std::vector<std::pair<double, double>>{{0.5, 10.25}, {10.25, 20.0}, {30.0, 40.0}}));
    EXPECT_EQ(ranges.plan.pieces[0].title, "First one");
    EXPECT_EQ(ranges.plan.pieces[2].title, "Last");

    // Point labels, where start equals end, cut the whole recording: each piece runs to the next
    // point, the last to the 60 s length.
    const PlanReading points = ReadLabelFile("0\t0\tOpening\n12.5\t12.5\tTalk\n", "p.txt", 60.0);
    ASSERT_TRUE(points.ok()) << points.error;
    EXPECT_EQ(Ranges(points.plan),
              (std::vector<std::pair<double, double>>{{0.0, 12.5}, {12.5, 60.0}}));
    EXPECT_EQ(points.plan.pieces[0].title, "Opening");
    EXPECT_EQ(points.plan.pieces[1].title, "Talk");
}

TEST(LabelFile, RefusesWithTheLineAndTheCause) {
    const Refusal refusals[] = {
        {"no tabs", "1.0 2.0 x\n", 1, "not \"start<TAB>end<TAB>label\""},
        {"not a number", "1.0\t2.0\ta\n3,5\t4\tb\n", 2, "not a time in seconds"},
        {"negative", "-1\t2\ta\n", 1, "not a time"},
        {"reversed", "5\t2\ta\n", 1, "ends before it starts"},
        {"out of order", "5\t6\ta\n1\t2\tb\n", 2, "starts before the label before"},
        {"overlap", "1\t6\ta\n5\t7\tb\n", 2, "overlaps"},
        {"past the end", "1\t2\ta\n50\t61\tb\n", 2, "past the end"},
        {"start at the end", "60\t60\ta\n", 1, "past the end"},
        {"point among ranges", "1\t2\ta\n3\t3\tb\n", 2, "point label among range"},
        {"empty", "\n\n", 2, "no labels"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const PlanReading reading = ReadLabelFile(refusal.text, "l.txt", 60.0);
        EXPECT_FALSE(reading.ok());
        // The message starts with the file name passed in, then the 1-based line.
        EXPECT_NE(reading.error.find("l.txt: line " + std::to_string(refusal.line) + ": "),
                  std::string::npos)
            << reading.error;
        EXPECT_NE(reading.error.find(refusal.cause), std::string::npos) << reading.error;
    }
}

TEST(SplitPoints, EveryAndAtGiveThePiecesBetweenThem) {
    // 150.5 s in one-minute steps gives two full pieces and a last one of 30.5 s.
    const PlanReading every = PlanEvery("1:00", 150.5);
    ASSERT_TRUE(every.ok()) << every.error;
    EXPECT_EQ(Ranges(every.plan),
              (std::vector<std::pair<double, double>>{{0.0, 60.0}, {60.0, 120.0}, {120.0, 150.5}}));
    // An exact multiple leaves no empty piece at the end.
    EXPECT_EQ(PlanEvery("30", 60.0).plan.pieces.size(), 2u);

    const PlanReading at = PlanAt("1:00,2:30.25", 200.0);
    ASSERT_TRUE(at.ok()) << at.error;
    // SplitPoints gives only the inner cut points, and 2:30.25 reads as 150.25 s.
    EXPECT_EQ(SplitPoints(at.plan), (std::vector<double>{60.0, 150.25}));

    // All readings are made up front and only their error text is checked. A cut at 0 is refused
    // because it would leave an empty first piece.
    const struct {
        const char* name;
        PlanReading reading;
        const char* cause;
    } refused[] = {
        {"every not a time", PlanEvery("ten", 100), "is not a length"},
        {"every zero", PlanEvery("0", 100), "is not a length"},
        {"at not a time", PlanAt("1:00,x", 100), "\"x\" is not a time"},
        {"at empty item", PlanAt("1:00,,2:00", 200), "is not a time"},
        {"at out of order", PlanAt("2:00,1:00", 200), "not after the one before"},
        {"at past the end", PlanAt("1:00,4:00", 200), "past the end"},
        {"at zero", PlanAt("0", 200), "empty piece"},
    };
    for (const auto& refusal : refused) {
        SCOPED_TRACE(refusal.name);
        EXPECT_NE(refusal.reading.error.find(refusal.cause), std::string::npos)
            << refusal.reading.error;
    }
}

// What is exported reads back as the same plan: exactly for a label file,
// to the 1/75 s of a cue sheet.
TEST(SplitPoints, ExportThenImportGivesTheSamePoints) {
    // 12.345 s is off the 1/75 s grid (925.875 frames), so the cue sheet must round it while the
    // label file keeps it.
    SplitPlan plan = PlanAt("0:12.345,1:00,2:30.5", 200.0).plan;
    plan.pieces[1].title = "Middle \"one\"";
    plan.albumTitle = "Album";
    plan.albumPerformer = "Band";
    plan.date = "2001";

    // The label file keeps titles verbatim, double quotes included, and keeps its times exactly.
    const PlanReading labels = ReadLabelFile(WriteLabelFile(plan), "x.txt", 200.0);
    ASSERT_TRUE(labels.ok()) << labels.error;
    EXPECT_EQ(Ranges(labels.plan), Ranges(plan));
    EXPECT_EQ(labels.plan.pieces[1].title, "Middle \"one\"");

    const PlanReading cue =
        ReadCueSheet(WriteCueSheet(plan, "live.wav"), {"/m/x.cue", "/m/live.wav", 200.0});
    ASSERT_TRUE(cue.ok()) << cue.error;
    ASSERT_EQ(cue.plan.pieces.size(), plan.pieces.size());
    for (size_t i = 0; i < plan.pieces.size(); ++i) {
        // Half a frame, about 6.7 ms, is the most that rounding to the grid can move a point.
        EXPECT_NEAR(cue.plan.pieces[i].startSeconds, plan.pieces[i].startSeconds, 0.5 / 75);
        EXPECT_NEAR(cue.plan.pieces[i].endSeconds, plan.pieces[i].endSeconds, 0.5 / 75);
    }
    // A cue sheet delimits titles with double quotes, so quotes inside a title come back as single
    // quotes.
    EXPECT_EQ(cue.plan.pieces[1].title, "Middle 'one'");
    EXPECT_EQ(cue.plan.albumTitle, "Album");
    EXPECT_EQ(cue.plan.albumPerformer, "Band");
    EXPECT_EQ(cue.plan.date, "2001");
    // Points on the cue's grid come back as the same doubles.
    const SplitPlan gridded =
        ReadCueSheet(WriteCueSheet(cue.plan, "live.wav"), {"/m/x.cue", "/m/live.wav", 200.0}).plan;
    EXPECT_EQ(Ranges(gridded), Ranges(cue.plan));
}

TEST(SplitPoints, SilencesSplitInTheMiddleOrAreLeftOut) {
    // Two silences sit at the edges of a 30 s recording and two inside it.
    const std::vector<std::pair<double, double>> silences{
        {0.0, 1.0}, {10.0, 12.0}, {20.0, 21.0}, {29.0, 30.0}};
    // Cutting in the middle uses only the inner silences: 11 is the middle of 10 to 12, and 20.5
    // the middle of 20 to 21. The first piece still starts at 0 and the last ends at 30.
    EXPECT_EQ(Ranges(PlanFromSilences(silences, 30.0, false).plan),
              (std::vector<std::pair<double, double>>{{0.0, 11.0}, {11.0, 20.5}, {20.5, 30.0}}));
    // Leaving silences out keeps only the sound between them, so the edge silences drop away too.
    EXPECT_EQ(Ranges(PlanFromSilences(silences, 30.0, true).plan),
              (std::vector<std::pair<double, double>>{{1.0, 10.0}, {12.0, 20.0}, {21.0, 29.0}}));
    // A silence over the whole recording leaves no sound, and the plan is refused.
    EXPECT_FALSE(PlanFromSilences({{0.0, 30.0}}, 30.0, true).ok());
}

TEST(PieceNames, TitlesBecomeFileNamesElseTheSourceIsNumbered) {
    SplitPlan plan;
    plan.pieces.resize(3);
    // '/', ':' and '?' each become '_'.
    plan.pieces[0].title = "AC/DC: Live?";
    // A title of only spaces and dots gives no usable name, so this piece falls back to a numbered
    // one.
    plan.pieces[1].title = " .. ";
    const struct {
        size_t index;
        const char* name;
    } names[] = {{0, "01 - AC_DC_ Live_.mp3"}, {1, "rec.2-02.mp3"}, {2, "rec.2-03.mp3"}};
    for (const auto& name : names)
        EXPECT_EQ(PieceFileName(plan, name.index, "/a.b/rec.2.flac"), name.name);
    plan.pieces.resize(120);
    // The number's width follows the piece count: 120 pieces need three digits, so index 8 becomes
    // 009. The track tag has no padding.
    EXPECT_EQ(PieceFileName(plan, 8, "noext"), "noext-009.mp3");
    EXPECT_EQ(PieceTrackTag(plan, 8), "9/120");
    // Tab, '<', '>', '|', '"', '\' and the DEL byte each become '_', and the trailing dot is
    // dropped.
    EXPECT_EQ(FileNameFromText("a\tb<c>d|e\"f\\g\x7f."), "a_b_c_d_e_f_g_");
}

}  // namespace
