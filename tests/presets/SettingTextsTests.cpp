/*
 * Checks the functions that turn setting texts back into numbers, and the starting values of
 * OutputSettings. Rate texts become bits per second or hertz, channel texts become channel counts,
 * and size texts become width and height, with a message box for malformed input. Each parser is
 * driven by a table of inputs and their expected results.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <climits>

#include "MessageBox.h"
#include "OutputSettings.h"
#include "SettingTexts.h"

// "kbps" scales by 1000 and "Hz" by 1, so "4.75 kbps" gives 4750. Results that fall outside int32
// saturate at INT32_MAX or INT32_MIN.
TEST(ParseRateText, KilobitsHertzAndTextsWithoutANumber) {
    struct Case {
        const char* text;
        int32_t expected;
    } const cases[] = {
        {"128 kbps", 128000},
        {"6.7 kbps", 6700},  // decimal kilobits, truncated after scaling
        {"12.2 kbps", 12200},
        {"4.75 kbps", 4750},
        {"10.2 kbps", 10200},
        {"18000 kbps", 18000000},
        {"44100 Hz", 44100},
        {"8000 Hz", 8000},
        {"", 0},
        {"44100", 0},  // no unit
        {" kbps", 0},  // unit without a number
        {" Hz", 0},
        {"128 KBPS", 0},  // units are case-sensitive
        {"44100 hz", 0},
        {"abc kbps", 0},
        {"1000 Hz kbps", 1000000},     // kilobits are looked for first
        {"99999999 kbps", INT32_MAX},  // held to the int32 range, not overflowed
        {"-99999999 kbps", INT32_MIN},
        {"nan kbps", 0},
        {"99999999999 Hz", INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRateText(c.text), c.expected) << '"' << c.text << '"';
}

// The second argument is the fallback returned for any other text; 7 keeps it apart from real
// counts. "5.1 Channel" maps to 6.
TEST(ParseChannelText, OnlyTheThreeExactTextsCount) {
    struct Case {
        const char* text;
        int32_t expected;
    } const cases[] = {
        {"1 Channel Mono", 1},
        {"2 Channel Stereo", 2},
        {"5.1 Channel", 6},
        {"2 Channel stereo", 7},  // the lower-case spelling leaves the count alone
        {"", 7},
        {"1 channel mono", 7},
        {"2 Channel Stereo ", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseChannelText(c.text, 7), c.expected) << c.text;
}

// Width and height are written only on Parsed. Empty and Invalid leave both at their starting -1,
// and only Invalid raises a message.
TEST(ParseSizeText, ParsesEmptyAndInvalidTexts) {
    struct Case {
        const char* text;
        SizeParse result;
        int32_t width, height;  // after the call; both start at -1
        bool message;
    } const cases[] = {
        {"320*240", SizeParse::Parsed, 320, 240, false},
        {"1408*1152", SizeParse::Parsed, 1408, 1152, false},
        {"x*y", SizeParse::Parsed, 0, 0, false},  // both sides present: read as numbers
        {"", SizeParse::Empty, -1, -1, false},
        {"320*", SizeParse::Invalid, -1, -1, true},
        {"*240", SizeParse::Invalid, -1, -1, true},
        {"320", SizeParse::Invalid, -1, -1, true},
        {"*", SizeParse::Invalid, -1, -1, true},
    };
    for (const Case& c : cases) {
        // A new owner and recorder for each case, so one case's messages and owner pointer cannot
        // carry over into the next.
        QWidget owner;
        // Collects the message boxes raised while the case runs; calls() reads them back.
        platform::MessageBoxRecorder messages;
        int32_t width = -1;
        int32_t height = -1;
        EXPECT_EQ(ParseSizeText(c.text, width, height, &owner), c.result) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        // ASSERT ends the case before calls()[0] is read when no message was raised.
        ASSERT_EQ(messages.calls().size(), c.message ? 1u : 0u) << c.text;
        if (c.message) {
            // The message text must match this fixed string exactly.
            EXPECT_EQ(messages.calls()[0].text, QString::fromUtf8("转化失败!"));
            EXPECT_EQ(messages.calls()[0].owner, &owner);
            EXPECT_EQ(messages.calls()[0].caption, platform::DefaultMessageCaption());
        }
    }
}

// A new OutputSettings matches the catalogue's 90106 row. Its 128000 equals ParseRateText("128
// kbps"), and 2 channels matches "2 Channel Stereo".
TEST(OutputSettings, StartsWithTheMp3PresetAndNothingConfirmed) {
    const OutputSettings fresh;
    EXPECT_EQ(fresh.presetId, 90106);
    EXPECT_EQ(fresh.audioBitRate, 128000);
    EXPECT_EQ(fresh.sampleRate, 44100);
    EXPECT_EQ(fresh.channels, 2);
    EXPECT_EQ(fresh.audioEncoder, "MP3");
    EXPECT_EQ(fresh.confirmedPresetId, 0);
    EXPECT_EQ(fresh.videoWidth, 0);
    EXPECT_FALSE(fresh.audioOnly);
    // Every remembered text starts empty.
    for (const std::string& text : fresh.rememberedTexts) EXPECT_TRUE(text.empty());
}
