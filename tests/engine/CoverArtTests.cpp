#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AVConvert.h"
#include "AudioAnalysis.h"
#include "EngineTestUtil.h"
#include "TestSupport.h"

using enginetest::MakeJoin;
using enginetest::Probe;
using enginetest::RunJob;
using testsupport::FfprobeValue;
using testsupport::ReadAll;
using testsupport::RunFfmpeg;
using testsupport::TempDir;

namespace {

// A 16x16 picture of one colour, as PNG or JPEG by the name's extension.
void MakePicture(const std::string& path, const char* colour) {
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", std::string("color=c=") + colour + ":s=16x16",
                           "-frames:v", "1", path}));
}

// A second of tone encoded by `codec`, with `picture` attached as its cover
// (the container's own way: ID3v2 APIC, FLAC picture block, MP4 cover) and a
// title.
void MakeCoveredAudio(const std::string& path, const std::string& codec, const std::string& picture,
                      const std::string& title) {
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=d=1", "-i", picture, "-map", "0", "-map", "1",
                           "-c:a", codec, "-c:v", "copy", "-disposition:v", "attached_pic",
                           "-metadata", "title=" + title, path}));
}

// The picture an MP3 carries, byte for byte, with its stream's facts.
struct CarriedPicture {
    std::string bytes;
    std::string facts;  // "<codec>,<attached_pic>" per picture stream
};
CarriedPicture PictureOf(const std::string& mp3, const std::string& extractTo) {
    CarriedPicture picture;
    testsupport::RunProgram(
        {"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
         "stream=codec_name:stream_disposition=attached_pic", "-of", "csv=p=0", mp3},
        &picture.facts);
    if (RunFfmpeg(
            {"-i", mp3, "-map", "0:v", "-c", "copy", "-frames:v", "1", "-f", "image2", extractTo}))
        picture.bytes = ReadAll(extractTo);
    return picture;
}

// The cover of an MP3, FLAC or M4A source reaches the cut's ID3v2 tag
// unchanged, next to the text tags, and the audio still decodes to its range.
TEST(CoverArt, CutCarriesTheSourcePictureUnchanged) {
    const struct {
        const char* source;
        const char* codec;
        const char* picture;
        const char* pictureCodec;
    } cases[] = {
        {"song.mp3", "libmp3lame", "cover.png", "png"},
        {"song.flac", "flac", "cover.jpg", "mjpeg"},
        {"song.m4a", "aac", "cover.png", "png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        TempDir dir;
        const std::string picture = dir.file(c.picture);
        MakePicture(picture, "red");
        const std::string input = dir.file(c.source);
        MakeCoveredAudio(input, c.codec, picture, "Covered");

        AVConvert engine;
        ASSERT_EQ(Probe(engine, input), 0);
        RunJob(engine, CutJob{input, dir.path().string(), 0.25, 0.75});
        ASSERT_EQ(engine.m_fileStatus[0], kStatusCompleted) << engine.m_entryReasons[0];
        const std::string out = engine.m_outputPaths[0];
        const CarriedPicture carried = PictureOf(out, dir.file("carried.bin"));
        EXPECT_EQ(carried.facts, std::string(c.pictureCodec) + ",1\n");
        EXPECT_EQ(carried.bytes, ReadAll(picture));
        EXPECT_EQ(FfprobeValue(out, "format_tags=title"), "Covered");
        EXPECT_EQ(FfprobeValue(out, "format=nb_streams"), "2");
        EXPECT_NEAR(testsupport::DecodeAudioFile(out).seconds(), 0.5, 1e-6);
    }
}

// A join takes its tags and picture from the first input that has any, even
// when that is not the input whose name the output takes.
TEST(CoverArt, JoinTakesTagsAndPictureFromTheFirstInputThatHasAny) {
    TempDir dir;
    const std::string plain = dir.file("plain.wav");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=d=1", plain}));
    const std::string firstCover = dir.file("first.png");
    const std::string secondCover = dir.file("second.png");
    MakePicture(firstCover, "red");
    MakePicture(secondCover, "blue");
    const std::string first = dir.file("first.mp3");
    const std::string second = dir.file("second.mp3");
    MakeCoveredAudio(first, "libmp3lame", firstCover, "First");
    MakeCoveredAudio(second, "libmp3lame", secondCover, "Second");

    AVConvert engine;
    RunJob(engine, MakeJoin({{plain, 1.0}, {first, 1.0}, {second, 1.0}}, dir.path().string()));
    ASSERT_FALSE(engine.m_writtenPath.empty());
    EXPECT_EQ(engine.m_writtenPath.rfind(dir.file("plain"), 0), 0u) << engine.m_writtenPath;
    EXPECT_EQ(FfprobeValue(engine.m_writtenPath, "format_tags=title"), "First");
    EXPECT_EQ(PictureOf(engine.m_writtenPath, dir.file("carried.png")).bytes, ReadAll(firstCover));
    EXPECT_NEAR(testsupport::DecodeAudioFile(engine.m_writtenPath).seconds(), 3.0, 1e-6);
}

}  // namespace
