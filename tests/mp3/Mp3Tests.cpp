// The MP3 frame reader and writer against files the ffmpeg command line
// wrote, with ffprobe and FFmpeg's own decode as the second opinion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AudioAnalysis.h"
#include "ByteSource.h"
#include "Crc16.h"
#include "FrameScanner.h"
#include "Mp3Fixtures.h"
#include "TestSupport.h"
#include "Timeline.h"
#include "XingTag.h"

namespace {

using mp3test::Mp3Source;

mp3::FrameScan ScanBytes(const std::vector<uint8_t>& bytes) {
    mp3::MemorySource source(bytes.data(), bytes.size());
    return mp3::ScanFrames(source);
}

class SourceTable : public testing::TestWithParam<Mp3Source> {};

// Frame count, format, tag fields, both CRCs and the played length, each
// against what FFmpeg wrote or reads.
TEST_P(SourceTable, ScanAgreesWithFfprobeAndTheDecode) {
    const Mp3Source& source = GetParam();
    testsupport::TempDir dir;
    const std::string path = dir.file(source.name + ".mp3");
    ASSERT_TRUE(mp3test::MakeMp3(path, source, 2.5));
    const std::vector<uint8_t> bytes = mp3test::ReadBytes(path);
    const mp3::FrameScan scan = ScanBytes(bytes);

    ASSERT_TRUE(scan.Clean());
    std::string packets;
    ASSERT_EQ(testsupport::RunProgram(
                  {"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                   "stream=nb_read_packets,start_pts", "-of", "default=nw=1:nk=1", path},
                  &packets),
              0);
    const int64_t startPts = std::stoll(packets);
    const int64_t packetCount = std::stoll(packets.substr(packets.find('\n') + 1));
    EXPECT_EQ(int64_t(scan.frames.size()), packetCount);
    EXPECT_EQ(scan.first->sampleRate, source.sampleRate);
    EXPECT_EQ(scan.first->channels, source.channels);
    EXPECT_EQ(std::to_string(scan.first->sampleRate),
              testsupport::FfprobeValue(path, "stream=sample_rate"));
    // The channel mode of the audio (the tag frame's need not be the same).
    const int mode = int(scan.frames[0].header >> 6) & 3;
    if (source.channels == 1) {
        EXPECT_EQ(mode, 3);
    } else if (source.name == "joint" || source.name == "cbr128") {
        EXPECT_EQ(mode, source.name == "joint" ? 1 : 0);
    }
    EXPECT_EQ(scan.first->version, source.sampleRate < 32000 ? 2 : 1);
    EXPECT_EQ(scan.varyingBitRate, source.name == "vbr");

    ASSERT_TRUE(scan.tag && scan.tag->frames && scan.tag->bytes && scan.tag->lame);
    EXPECT_EQ(scan.tag->constantBitRate, source.name != "vbr");
    EXPECT_EQ(*scan.tag->frames, scan.frames.size());
    EXPECT_EQ(*scan.tag->bytes, scan.audioBytes);
    EXPECT_TRUE(scan.tag->lame->tagCrcValid);
    const uint64_t audioStart = scan.firstOffset + scan.tagFrameLength;
    EXPECT_EQ(scan.tag->lame->musicCrc,
              mp3::Crc16(bytes.data() + audioStart, size_t(scan.audioEnd - audioStart)));

    std::string why;
    const auto timeline = mp3::TimelineOf(scan, why);
    ASSERT_TRUE(timeline) << why;
    // ffprobe gives the start in 1/14112000 s: the skip the demuxer applies.
    EXPECT_EQ(timeline->skip * 14112000 / source.sampleRate, startPts);
    const testsupport::DecodedAudio decoded = testsupport::DecodeAudioFile(path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(timeline->length, decoded.frames());
}

INSTANTIATE_TEST_SUITE_P(Mp3, SourceTable, testing::ValuesIn(mp3test::StandardSources()),
                         [](const auto& info) { return info.param.name; });

// A tag frame built for each kind of stream reads back field for field with
// a valid CRC, and is big enough even where the audio's bit rate is too low
// to hold the tag.
TEST(XingFrame, WrittenTagReadsBack) {
    struct Case {
        const char* name;
        uint8_t header[4];
    };
    const Case cases[] = {
        {"MPEG-1 stereo 320k", {0xFF, 0xFB, 0xE0, 0x00}},
        {"MPEG-1 mono 32k", {0xFF, 0xFB, 0x10, 0xC0}},
        {"MPEG-2 joint 8k", {0xFF, 0xF3, 0x10, 0x40}},
        {"MPEG-2.5 mono 8k", {0xFF, 0xE3, 0x18, 0xC0}},
        {"MPEG-1 stereo with CRC", {0xFF, 0xFA, 0x90, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto audio = mp3::ParseFrameHeader(c.header);
        ASSERT_TRUE(audio);
        mp3::XingTag tag;
        tag.constantBitRate = false;
        tag.frames = 123456;
        tag.bytes = 987654321;
        tag.toc.emplace();
        for (int i = 0; i < 100; ++i) (*tag.toc)[size_t(i)] = uint8_t(i * 2);
        tag.quality = 57;
        tag.lame.emplace();
        tag.lame->encoder = "LAME3.100";
        tag.lame->lowpass = 170;
        tag.lame->delay = 4095;
        tag.lame->padding = 1;
        tag.lame->musicLength = 987654321;
        tag.lame->musicCrc = 0xBEEF;
        tag.lame->presetAndSurround = 0x1234;

        const std::vector<uint8_t> frame = mp3::BuildXingFrame(*audio, tag);
        const auto header = mp3::ParseFrameHeader(frame.data());
        ASSERT_TRUE(header);
        EXPECT_EQ(header->length, int(frame.size()));
        EXPECT_FALSE(header->crcProtected);
        EXPECT_FALSE(header->padding);
        EXPECT_EQ(header->bits & mp3::kSameStreamMask, audio->bits & mp3::kSameStreamMask);
        EXPECT_EQ(header->channels, audio->channels);
        if (audio->length >= int(frame.size())) {
            EXPECT_EQ(header->bitRate, audio->bitRate);
        }
        EXPECT_EQ(mp3::MainDataBegin(frame.data(), *header), 0);

        const auto read = mp3::ReadXingTag(frame.data(), *header);
        ASSERT_TRUE(read && read->lame);
        EXPECT_FALSE(read->constantBitRate);
        EXPECT_EQ(read->frames, tag.frames);
        EXPECT_EQ(read->bytes, tag.bytes);
        EXPECT_EQ(read->toc, tag.toc);
        EXPECT_EQ(read->quality, tag.quality);
        EXPECT_EQ(read->lame->encoder, "LAME3.100");
        EXPECT_EQ(read->lame->lowpass, 170);
        EXPECT_EQ(read->lame->delay, 4095);
        EXPECT_EQ(read->lame->padding, 1);
        EXPECT_EQ(read->lame->musicLength, 987654321u);
        EXPECT_EQ(read->lame->musicCrc, 0xBEEF);
        EXPECT_EQ(read->lame->presetAndSurround, 0x1234);
        EXPECT_TRUE(read->lame->tagCrcValid);
        EXPECT_TRUE(read->lame->DelayIsHonoured());

        // One changed byte under the CRC is noticed.
        std::vector<uint8_t> damaged = frame;
        damaged[size_t(mp3::XingTagOffset(*header) + 9)] ^= 1;
        EXPECT_FALSE(mp3::ReadXingTag(damaged.data(), *header)->lame->tagCrcValid);
    }
}

TEST(Crc16, KnownValue) {
    // CRC-16/ARC of "123456789".
    EXPECT_EQ(mp3::Crc16(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xBB3D);
    EXPECT_EQ(mp3::Crc16(reinterpret_cast<const uint8_t*>("56789"), 5,
                         mp3::Crc16(reinterpret_cast<const uint8_t*>("1234"), 4)),
              0xBB3D);
}

// The fast paths (carry-less folding, interleaved lanes, slices, carries over lengths) against
// the register stepped bit by bit, at sizes around each path's edges.
TEST(Crc16, FastPathsAgreeWithTheBitwiseRegister) {
    const auto bitwise = [](const uint8_t* data, size_t size, uint16_t crc) {
        for (size_t i = 0; i < size; ++i) {
            crc ^= data[i];
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        return crc;
    };
    std::vector<uint8_t> bytes(5000);
    uint32_t seed = 12345;
    for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    for (const size_t size : {0, 1, 7, 8, 9, 511, 512, 513, 1044, 1045, 2881, 5000}) {
        for (const uint16_t start : {uint16_t(0), uint16_t(0xBEEF)}) {
            const uint16_t expected = bitwise(bytes.data(), size, start);
            EXPECT_EQ(mp3::Crc16(bytes.data(), size, start), expected) << size;
            EXPECT_EQ(mp3::detail::Crc16ByTables(bytes.data(), size, start), expected) << size;
            // Split anywhere, the second part's CRC carried over gives the whole.
            for (const size_t cut : {size_t(0), size / 3, size}) {
                const uint16_t a = mp3::Crc16(bytes.data(), cut, start);
                const uint16_t b = mp3::Crc16(bytes.data() + cut, size - cut);
                EXPECT_EQ(mp3::Crc16Combine(a, b, size - cut), expected) << size << " " << cut;
            }
        }
    }
}

TEST(Toc, PositionsScaleToTheTotal) {
    std::vector<uint64_t> offsets;
    for (uint64_t i = 0; i < 200; ++i) offsets.push_back(500 + i * 100);
    const auto toc = mp3::BuildToc(offsets, 500 + 200 * 100);
    EXPECT_EQ(toc[0], 500 * 256 / 20500);
    EXPECT_EQ(toc[50], (500 + 100 * 100) * 256 / 20500);
    for (size_t i = 1; i < 100; ++i) EXPECT_GE(toc[i], toc[i - 1]);
}

// Tags around and damage between the frames: the audio is found between
// the tags, junk in the middle is counted where it is.
TEST(Scanner, TagsAndDamage) {
    testsupport::TempDir dir;
    const std::string path = dir.file("tone.mp3");
    ASSERT_TRUE(mp3test::MakeMp3(path, mp3test::StandardSources()[0], 1.0));
    const std::vector<uint8_t> plain = mp3test::ReadBytes(path);
    const mp3::FrameScan reference = ScanBytes(plain);
    ASSERT_TRUE(reference.Clean());
    const std::vector<uint8_t> audio(plain.begin() + long(reference.firstOffset),
                                     plain.begin() + long(reference.audioEnd));

    std::vector<uint8_t> id3(10, 0);
    std::memcpy(id3.data(), "ID3\x04\x00\x10", 6);  // with a footer
    id3[9] = 20;
    id3.resize(10 + 20 + 10, 0);
    std::vector<uint8_t> ape(32, 0);
    std::memcpy(ape.data(), "APETAGEX", 8);
    ape[12] = 32;  // footer only
    std::vector<uint8_t> lyrics;
    const std::string lyricsText = "LYRICSBEGININD00002 10";
    lyrics.assign(lyricsText.begin(), lyricsText.end());
    const std::string size = "000022LYRICS200";
    lyrics.insert(lyrics.end(), size.begin(), size.end());
    std::vector<uint8_t> id3v1(128, 0);
    std::memcpy(id3v1.data(), "TAG", 3);

    std::vector<uint8_t> tagged = id3;
    tagged.insert(tagged.end(), id3.begin(), id3.end());
    tagged.insert(tagged.end(), audio.begin(), audio.end());
    for (const auto* tail : {&ape, &lyrics, &id3v1})
        tagged.insert(tagged.end(), tail->begin(), tail->end());
    const mp3::FrameScan scan = ScanBytes(tagged);
    EXPECT_TRUE(scan.Clean());
    EXPECT_EQ(scan.id3v2Bytes, 2 * id3.size());
    EXPECT_EQ(scan.audioEnd, 2 * id3.size() + audio.size());
    EXPECT_EQ(scan.frames.size(), reference.frames.size());

    // Seven bytes of junk after the tenth audio frame.
    std::vector<uint8_t> damaged = audio;
    const size_t at = size_t(reference.frames[10].offset - reference.firstOffset);
    damaged.insert(damaged.begin() + long(at), 7, 0x55);
    const mp3::FrameScan broken = ScanBytes(damaged);
    EXPECT_FALSE(broken.Clean());
    EXPECT_EQ(broken.strayBytes, 7u);
    EXPECT_EQ(broken.firstStrayOffset, at);
    EXPECT_EQ(broken.frames.size(), reference.frames.size());

    // A free-format frame has no length to go by.
    std::vector<uint8_t> free = audio;
    free[size_t(reference.frames[3].offset - reference.firstOffset) + 2] &= 0x0F;
    EXPECT_TRUE(ScanBytes(free).freeFormat);

    // Cut short in the last frame.
    std::vector<uint8_t> cut(audio.begin(), audio.end() - 100);
    const mp3::FrameScan truncated = ScanBytes(cut);
    EXPECT_EQ(truncated.frames.size(), reference.frames.size() - 1);
    EXPECT_GT(truncated.strayBytes, 0u);
}

}  // namespace
