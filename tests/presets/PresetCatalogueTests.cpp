/*
 * Checks the static preset table through PresetCatalogue::All and PresetCatalogue::Find. It covers
 * the id scheme and the size of each group, unique ids with display names that may repeat, and the
 * exact choice lists and defaults of every audio-only row and of sample video rows. The expected
 * texts are declared once at the top and shared by the cases. Row turns a failed lookup into a
 * test failure but still hands back an object to read. The last test pins down exactly which rows
 * break the usual patterns, so any change to them is caught.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PresetCatalogue.h"

namespace {

using Texts = std::vector<std::string>;

// Copies the list's const char* items into std::string so that whole lists compare by content with
// EXPECT_EQ and print readably when they differ.
Texts ToTexts(TextList list) {
    return Texts(list.begin(), list.end());
}

// Each item is compared as a std::string against text, so the match is by content and not by
// pointer. An empty list gives false.
bool Contains(TextList list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const char* item) { return item == text; });
}

// A missing id records a non-fatal failure that names the id. The test then goes on against an
// empty default row instead of dereferencing null, so the later expectations fail rather than
// crash.
const FormatPreset& Row(int32_t id) {
    const FormatPreset* row = PresetCatalogue::Find(id);
    EXPECT_NE(row, nullptr) << id;
    // Static, so the reference returned for a missing id stays valid after the function returns.
    static const FormatPreset kNone{};
    return row ? *row : kNone;
}

// An expected audio bit-rate list with ten entries, from 32 to 320 kbps.
const Texts kB10 = {"32 kbps",  "48 kbps",  "64 kbps",  "80 kbps",  "96 kbps",
                    "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps"};
// The first eight entries of kB10, ending at 192 kbps.
const Texts kB8(kB10.begin(), kB10.begin() + 8);
// Twelve entries. It matches kB10 up to 256 kbps, then has 448, 512 and 640 kbps where kB10 has
// 320.
const Texts kB12 = {"32 kbps",  "48 kbps",  "64 kbps",  "80 kbps",  "96 kbps",  "128 kbps",
                    "160 kbps", "192 kbps", "256 kbps", "448 kbps", "512 kbps", "640 kbps"};
const Texts kS5 = {"22050 Hz", "24000 Hz", "32000 Hz", "44100 Hz", "48000 Hz"};
// kS5 with 72000 and 96000 Hz added at the end.
const Texts kS7 = {"22050 Hz", "24000 Hz", "32000 Hz", "44100 Hz",
                   "48000 Hz", "72000 Hz", "96000 Hz"};
// kS5 without 22050 Hz.
const Texts kS4 = {"24000 Hz", "32000 Hz", "44100 Hz", "48000 Hz"};
const Texts kC2 = {"1 Channel Mono", "2 Channel Stereo"};
const Texts kStereoOnly = {"2 Channel Stereo"};
const Texts kA7 = {"64 kbps",  "96 kbps",  "128 kbps", "160 kbps",
                   "192 kbps", "256 kbps", "320 kbps"};
const Texts kR9 = {"128*96",  "176*144", "320*240", "352*240", "352*288",
                   "640*480", "720*480", "704*576", "720*576"};
const Texts kF10 = {"10.0 fps", "15.0 fps",  "20.0 fps", "23.975 fps", "24.0 fps",
                    "25.0 fps", "29.97 fps", "30.0 fps", "50.0 fps",   "60.0 fps"};
const Texts kV12 = {"128 kbps",  "256 kbps",  "512 kbps",  "768 kbps",  "1000 kbps", "1200 kbps",
                    "1500 kbps", "2000 kbps", "2500 kbps", "3000 kbps", "3500 kbps", "4000 kbps"};
// The same set as kS4 but with 22050 Hz in place of 24000 Hz, and in a different order. List
// comparisons are order-sensitive, so this order is part of what is expected.
const Texts kSr4 = {"44100 Hz", "48000 Hz", "22050 Hz", "32000 Hz"};

}  // namespace

TEST(PresetCatalogue, HoldsEveryGroupUnderTheIdScheme) {
    const auto rows = PresetCatalogue::All();
    // 124 is the sum of expectedPerGroup (14 + 11 + 3 + ... + 3).
    ASSERT_EQ(rows.size(), 124u);
    // Rows per group 0..16; positions within a group run 0, 1, 2, ... without gaps.
    const int expectedPerGroup[] = {14, 11, 3, 11, 10, 4, 7, 4, 7, 8, 3, 9, 9, 4, 6, 11, 3};
    std::map<int, std::vector<int>> positions;
    std::set<int32_t> ids;
    for (const FormatPreset& row : rows) {
        EXPECT_TRUE(ids.insert(row.id).second) << "duplicate id " << row.id;
        ASSERT_GE(row.id, 90000);
        // An id splits as 90000 + 100 × group + position, so 90106 is group 1, position 6.
        // Positions are pushed in All() order, so the gap check below also requires each group's
        // rows to come in position order.
        positions[(row.id - 90000) / 100].push_back((row.id - 90000) % 100);
        // Find must return a pointer into All's own storage, not to a copy; otherwise the
        // addresses differ.
        EXPECT_EQ(PresetCatalogue::Find(row.id), &row);
        EXPECT_NE(std::string(row.displayName), "");
    }
    // Seventeen distinct groups, each below 17 (checked next), means groups 0 through 16 all
    // appear.
    ASSERT_EQ(positions.size(), 17u);
    for (const auto& [group, inGroup] : positions) {
        ASSERT_LT(group, 17);
        EXPECT_EQ(static_cast<int>(inGroup.size()), expectedPerGroup[group]) << group;
        for (std::size_t i = 0; i < inGroup.size(); ++i) EXPECT_EQ(inGroup[i], static_cast<int>(i));
    }
}

// Each id sits just outside a real one. 90014 is one past group 0's last position, 13. 90111 is
// past group 1's eleven rows. 90099 is an unused position in group 0. 91603 and 91700 lie beyond
// group 16. 190106 shares its last digits with 90106 but still must not be found.
TEST(PresetCatalogue, FindsNothingForIdsOutsideIt) {
    for (int32_t id : {0, -1, 89999, 90014, 90111, 90099, 91603, 91700, 190106}) {
        EXPECT_EQ(PresetCatalogue::Find(id), nullptr) << id;
    }
    // A valid id still resolves after the misses.
    EXPECT_STREQ(Row(90106).displayName, "MP3 - MPEG Layer-3 Audio(*.MP3)");
}

TEST(PresetCatalogue, RepeatedNamesKeepTheirOwnIds) {
    const std::map<std::string, std::vector<int32_t>> repeated = {
        {"WMV -Windows Media Video(*.wmv)", {90012, 90806}},
        {"WAV -Waveform Audio(*.wav)", {90109, 90702}},
        {"WMA -Windows Media Audio(*.wma)", {90110, 90703, 90805}},
        {"NDS - DPG3 Video(*.dpg)", {91402, 91403}},
    };
    std::map<std::string, std::vector<int32_t>> byName;
    // Ids collect per name in All() order, so each expected vector must list its ids in that
    // order.
    for (const FormatPreset& row : PresetCatalogue::All())
        byName[row.displayName].push_back(row.id);
    for (const auto& [name, ids] : byName) {
        const auto expected = repeated.find(name);
        if (expected == repeated.end()) {
            // A name not in the table must belong to exactly one row.
            EXPECT_EQ(ids.size(), 1u) << name;
        } else {
            EXPECT_EQ(ids, expected->second) << name;
        }
    }
}

TEST(PresetCatalogue, AudioOnlyRowsAsTabled) {
    // The list fields are references into the shared namespace-scope tables. Those tables live for
    // the whole program, so the references stay valid.
    struct Case {
        int32_t id;
        Texts encoders;
        const Texts& bitRates;
        const Texts& sampleRates;
        const Texts& channels;
        Texts defaults;  // encoder, bit rate, sample rate, channels
    } const cases[] = {
        {90100, {"AAC"}, kB12, kS5, kC2, {"AAC", "192 kbps", "48000 Hz", "2 Channel Stereo"}},
        {90101, {"AC3"}, kB12, kS5, kC2, {"AC3", "192 kbps", "48000 Hz", "2 Channel Stereo"}},
        {90102,
         {"PCM_S16BE"},
         kB12,
         kS7,
         kC2,
         {"PCM_S16BE", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90103,
         {"PCM_S16BE", "PCM_ALAW", "PCM_MULAW"},
         kB12,
         kS7,
         kC2,
         {"PCM_S16BE", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90104, {"AAC"}, kB12, kS5, kC2, {"AAC", "192 kbps", "48000 Hz", "2 Channel Stereo"}},
        {90105, {"MP2"}, kB10, kS5, kC2, {"MP2", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90106, {"MP3"}, kB10, kS5, kC2, {"MP3", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90107,
         {"VORBIS"},
         kB10,
         kS5,
         kStereoOnly,
         {"VORBIS", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90108, {"AC3"}, kB10, kS7, kC2, {"AC3", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90109,
         {"PCM_S16LE", "PCM_ALAW", "PCM_MULAW"},
         kB10,
         kS7,
         kC2,
         {"PCM_S16LE", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90110,
         {"WMA7", "WMA8"},
         kB10,
         kS4,
         kC2,
         {"WMA8", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90700,
         {"VORBIS"},
         kB8,
         kS5,
         kStereoOnly,
         {"VORBIS", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90701, {"FLAC"}, kB8, kS7, kC2, {"FLAC", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90702,
         {"PCM_S16LE"},
         kB8,
         kS7,
         kC2,
         {"PCM_S16LE", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90703,
         {"WMA7", "WMA8"},
         kB8,
         kS4,
         kC2,
         {"WMA8", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
        {90805,
         {"WMA7", "WMA8"},
         kB8,
         kS4,
         kC2,
         {"WMA8", "128 kbps", "44100 Hz", "2 Channel Stereo"}},
    };
    // Collects the tabled ids so that the loop below can require that no other row is audio-only.
    std::set<int32_t> tabled;
    for (const Case& c : cases) {
        tabled.insert(c.id);
        const FormatPreset& row = Row(c.id);
        EXPECT_TRUE(row.audioOnly) << c.id;
        EXPECT_FALSE(row.pspTarget) << c.id;
        EXPECT_EQ(ToTexts(row.List(SettingField::AudioEncoder)), c.encoders) << c.id;
        EXPECT_EQ(ToTexts(row.List(SettingField::AudioBitRate)), c.bitRates) << c.id;
        EXPECT_EQ(ToTexts(row.List(SettingField::SampleRate)), c.sampleRates) << c.id;
        EXPECT_EQ(ToTexts(row.List(SettingField::Channels)), c.channels) << c.id;
        const Texts defaults = {
            row.Default(SettingField::AudioEncoder), row.Default(SettingField::AudioBitRate),
            row.Default(SettingField::SampleRate), row.Default(SettingField::Channels)};
        EXPECT_EQ(defaults, c.defaults) << c.id;
        // Video fields of an audio-only row must give an empty list and an empty-string default,
        // not null.
        for (SettingField video : {SettingField::Resolution, SettingField::FrameRate,
                                   SettingField::VideoBitRate, SettingField::VideoEncoder}) {
            EXPECT_TRUE(row.List(video).empty()) << c.id;
            EXPECT_STREQ(row.Default(video), "") << c.id;
        }
    }
    // No other row is audio-only, and every video row fills all eight lists.
    for (const FormatPreset& row : PresetCatalogue::All()) {
        // audioOnly must be true for exactly the sixteen tabled ids.
        EXPECT_EQ(row.audioOnly, tabled.count(row.id) == 1) << row.id;
        if (row.audioOnly) continue;
        for (SettingField field : kAllSettingFields) {
            EXPECT_FALSE(row.List(field).empty()) << row.id;
            EXPECT_STRNE(row.Default(field), "") << row.id;
        }
    }
}

TEST(PresetCatalogue, VideoRowsAsTabled) {
    const FormatPreset& asf = Row(90000);
    EXPECT_EQ(ToTexts(asf.List(SettingField::VideoEncoder)), (Texts{"WMV1", "WMV2", "MPEG4"}));
    EXPECT_EQ(ToTexts(asf.List(SettingField::AudioEncoder)), (Texts{"MP3", "MP2"}));

    const FormatPreset& avi = Row(90001);
    EXPECT_EQ(ToTexts(avi.List(SettingField::VideoEncoder)),
              (Texts{"WMV1", "WMV2", "MPEG4", "H.264", "H.263", "MPEG2VIDEO", "M-JPEG", "DivX"}));
    EXPECT_EQ(ToTexts(avi.List(SettingField::AudioEncoder)),
              (Texts{"MP3", "MP2", "PCM_S16LE", "AC3"}));
    // The two rows differ only in their encoder lists. Both must share every other list and the
    // same defaults.
    for (const FormatPreset* row : {&asf, &avi}) {
        EXPECT_EQ(ToTexts(row->List(SettingField::Resolution)), kR9);
        EXPECT_EQ(ToTexts(row->List(SettingField::FrameRate)), kF10);
        EXPECT_EQ(ToTexts(row->List(SettingField::VideoBitRate)), kV12);
        EXPECT_EQ(ToTexts(row->List(SettingField::AudioBitRate)), kA7);
        EXPECT_EQ(ToTexts(row->List(SettingField::SampleRate)), kSr4);
        EXPECT_EQ(ToTexts(row->List(SettingField::Channels)), kC2);
        // Reads the defaults array directly, in its own stored order. As the expected texts show,
        // that order is resolution, frame rate, video bit rate, video encoder, sample rate, audio
        // bit rate, channels, audio encoder.
        const Texts defaults(row->defaults.begin(), row->defaults.end());
        EXPECT_EQ(defaults, (Texts{"320*240", "29.97 fps", "1000 kbps", "MPEG4", "44100 Hz",
                                   "128 kbps", "2 Channel Stereo", "MP3"}));
    }

    const FormatPreset& psp = Row(91300);
    EXPECT_TRUE(psp.pspTarget);
    // This row allows only one resolution, which is also its default.
    EXPECT_EQ(ToTexts(psp.List(SettingField::Resolution)), (Texts{"480*272"}));
    EXPECT_EQ(ToTexts(psp.List(SettingField::FrameRate)),
              (Texts{"15.0 fps", "20.0 fps", "23.975 fps", "24.0 fps", "25.0 fps", "29.97 fps",
                     "30.0 fps"}));
    EXPECT_EQ(ToTexts(psp.List(SettingField::VideoBitRate)),
              (Texts{"128 kbps", "256 kbps", "384 kbps", "512 kbps", "640 kbps", "768 kbps",
                     "900 kbps", "1500 kbps"}));
    EXPECT_EQ(ToTexts(psp.List(SettingField::AudioEncoder)), (Texts{"AAC"}));
    // Its audio bit rates are the same eight entries as kB8.
    EXPECT_EQ(ToTexts(psp.List(SettingField::AudioBitRate)), kB8);
    EXPECT_EQ(ToTexts(psp.List(SettingField::SampleRate)),
              (Texts{"44100 Hz", "48000 Hz", "32000 Hz", "24000 Hz"}));
    const Texts pspDefaults(psp.defaults.begin(), psp.defaults.end());
    EXPECT_EQ(pspDefaults, (Texts{"480*272", "29.97 fps", "768 kbps", "H.264", "48000 Hz",
                                  "128 kbps", "2 Channel Stereo", "AAC"}));

    // This row lists the same audio encoders as the AVI row but in another order.
    EXPECT_EQ(ToTexts(Row(90301).List(SettingField::AudioEncoder)),
              (Texts{"MP3", "AC3", "PCM_S16LE", "MP2"}));
}

TEST(PresetCatalogue, PeculiarRowsAreExactlyTheKnownOnes) {
    std::set<int32_t> pspRows, lowerCaseStereo, bareTen, offList;
    std::map<int32_t, SettingField> offListField;
    for (const FormatPreset& row : PresetCatalogue::All()) {
        if (row.pspTarget) pspRows.insert(row.id);
        // Only the exact lower-case spelling counts here. ParseChannelText does not accept that
        // spelling and returns its fallback for it.
        if (Contains(row.List(SettingField::Channels), "2 Channel stereo")) {
            lowerCaseStereo.insert(row.id);
        }
        const TextList rates = row.List(SettingField::FrameRate);
        // Only the first frame-rate entry is checked, for the bare "10" in place of "10.0 fps".
        if (!rates.empty() && std::string(rates.front()) == "10") bareTen.insert(row.id);
        for (SettingField field : kAllSettingFields) {
            // Skips the empty video lists of audio-only rows, whose empty default could never be
            // found in an empty list.
            if (row.audioOnly && row.List(field).empty()) continue;
            // Flags a default that is missing from its own choice list.
            if (!Contains(row.List(field), row.Default(field))) {
                offList.insert(row.id);
                // Only the last offending field is kept for each row.
                offListField[row.id] = field;
            }
        }
    }
    EXPECT_EQ(pspRows, (std::set<int32_t>{91300, 91301, 91302, 91303}));
    // Only the number of such rows is pinned, not which rows they are.
    EXPECT_EQ(lowerCaseStereo.size(), 7u);
    EXPECT_EQ(bareTen,
              (std::set<int32_t>{90800, 90801, 90802, 90803, 90804, 90806, 91000, 91001, 91002}));
    EXPECT_EQ(offList, (std::set<int32_t>{90310, 91100, 91101}));
    EXPECT_EQ(offListField[90310], SettingField::VideoBitRate);
    // 90310's default video bit rate of 1000 kbps is missing from that row's list.
    EXPECT_STREQ(Row(90310).Default(SettingField::VideoBitRate), "1000 kbps");
    EXPECT_EQ(offListField[91100], SettingField::VideoBitRate);
    EXPECT_STREQ(Row(91100).Default(SettingField::VideoBitRate), "2500 kbps");
    EXPECT_EQ(offListField[91101], SettingField::VideoEncoder);
    EXPECT_EQ(ToTexts(Row(91101).List(SettingField::VideoEncoder)), (Texts{"H.264"}));
    // The list offers only H.264, yet the default is MPEG4.
    EXPECT_STREQ(Row(91101).Default(SettingField::VideoEncoder), "MPEG4");
}
