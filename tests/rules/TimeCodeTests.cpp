#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "TimeCode.h"

namespace {

struct FormatCase {
    int32_t ms;
    const char* text;
};

TEST(TimeCodeTest, FormatsHoursMinutesSecondsAndMilliseconds) {
    const FormatCase cases[] = {
        {0, "00:00:00.000"},        {5, "00:00:00.005"},        {42, "00:00:00.042"},
        {999, "00:00:00.999"},      {1000, "00:00:01.000"},     {59999, "00:00:59.999"},
        {61010, "00:01:01.010"},    {3600000, "01:00:00.000"},  {3723456, "01:02:03.456"},
        {35999999, "09:59:59.999"}, {36000000, "10:00:00.000"}, {360000000, "100:00:00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTimeCode(c.ms), c.text) << c.ms;
}

struct ParseCase {
    const char* text;
    int32_t ms;
};

TEST(TimeCodeTest, ParsesByTheFieldRules) {
    const ParseCase cases[] = {
        {"00:00:00.000", 0},
        {"01:02:03.456", 3723456},
        {"100:00:00.000", 360000000},
        // Without a dot the millisecond field reads the whole text from its start.
        {"00:01:30", 90000},
        {"01:00:00", 3600001},
        // The millisecond field is a count, not a decimal fraction.
        {"00:00:01.5", 1005},
        {"00:00:01.500", 1500},
        // One hour digit: only the last minute digit is read.
        {"0:12:30.000", 150000},
        {"", 0},
        {"abc", 0},
        {"  00:00:02.007", 2007},
        {"00:00:-1.000", -1000},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTimeCode(c.text), c.ms) << '"' << c.text << '"';
}

TEST(TimeCodeTest, HugeNumbersWrapInsteadOfOverflowing) {
    // The window never produces such text, but a user can type it; it must not be undefined.
    EXPECT_NO_FATAL_FAILURE(ParseTimeCode("99999999999:99999999999:99999999999.99999999999"));
}

TEST(TimeCodeTest, FormatThenParseRoundTrips) {
    // Every millisecond of the first hour, then a prime stride over the rest of the range.
    for (int32_t ms = 0; ms < 3600000; ++ms) {
        ASSERT_EQ(ParseTimeCode(FormatTimeCode(ms)), ms) << FormatTimeCode(ms);
    }
    for (int64_t ms = 3600000; ms <= 359999999; ms += 9973) {
        ASSERT_EQ(ParseTimeCode(FormatTimeCode(int32_t(ms))), ms) << FormatTimeCode(int32_t(ms));
    }
    EXPECT_EQ(ParseTimeCode(FormatTimeCode(359999999)), 359999999);
}

TEST(TimeCodeTest, ClipTimeIsEndMinusStartOrZero) {
    EXPECT_EQ(ClipTimeMs(10000, 180000), 170000);
    EXPECT_EQ(ClipTimeMs(5000, 5000), 0);
    EXPECT_EQ(ClipTimeMs(9000, 3000), 0);
}

TEST(TimeCodeTest, UnitConversionsAtTheBorders) {
    // A file longer than 36 minutes still converts in 64-bit arithmetic.
    EXPECT_EQ(EngineUsToMs(2400123456LL), 2400123);
    EXPECT_EQ(PlayerSecondsToMs(12.3456), 12345);
    EXPECT_EQ(PlayerSecondsToMs(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(MsToEngineSeconds(1500), 1.5);
    EXPECT_DOUBLE_EQ(MsToPlayerSeconds(250), 0.25);

    // (t * 1000) / D must not overflow int32 for long media, and is clamped.
    EXPECT_EQ(MsToSliderUnits(1800000, 3600000), 500);
    EXPECT_EQ(MsToSliderUnits(3000000, 3600000), 833);
    EXPECT_EQ(MsToSliderUnits(4000000, 3600000), 1000);
    EXPECT_EQ(MsToSliderUnits(-5, 3600000), 0);
    EXPECT_EQ(MsToSliderUnits(5, 0), 0);

    EXPECT_EQ(PlayerFractionToSliderUnits(0.4567f), 456);
    EXPECT_EQ(PlayerFractionToSliderUnits(1.0f), 1000);
    EXPECT_FLOAT_EQ(SliderUnitsToPlayerFraction(250), 0.25f);
}

}  // namespace

struct StrictCase {
    const char* text;
    std::optional<int32_t> ms;  // nullopt: refused
};

TEST(TimeCodeTest, StrictParseAcceptsOnlyTheWrittenForms) {
    const StrictCase cases[] = {
        {"01:02:03.456", 3723456},
        {"00:00:00.000", 0},
        {"000:01:00.000", 60000},  // extra hour digits keep the minutes
        {"100:00:00", 360000000},
        {"1:30", 90000},
        {"90", 90000},
        {"20.5", 20500},  // a fraction is a fraction: tenths
        {"20.05", 20050},
        {"20.005", 20005},
        {"0.1", 100},
        {" 2:05.25 ", 125250},
        {"596:31:23.647", 2147483647},
        {"596:31:23.648", std::nullopt},  // beyond int32 milliseconds
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"1:3", std::nullopt},      // seconds after a colon take two digits
        {"1:60", std::nullopt},     // ... and stay below 60
        {"1:60:00", std::nullopt},  // so do minutes
        {"1:2:03", std::nullopt},
        {"1:02:03:04", std::nullopt},
        {"20.", std::nullopt},
        {"20.1234", std::nullopt},
        {".5", std::nullopt},
        {"1:30.5.5", std::nullopt},
        {"1 : 30", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeCodeStrict(c.text), c.ms) << '"' << c.text << '"';
}

TEST(TimeCodeTest, StrictParseReadsBackEveryFormattedTime) {
    for (int64_t ms = 0; ms <= 359999999; ms += 7919)
        ASSERT_EQ(ParseTimeCodeStrict(FormatTimeCode(int32_t(ms))), ms) << ms;
}
