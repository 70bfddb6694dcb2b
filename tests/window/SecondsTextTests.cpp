// The seconds the fade and crossfade boxes read and show.
#include <gtest/gtest.h>

#include <optional>

#include "QStringPrinter.h"
#include "SecondsText.h"

namespace {

// Each text below must read to its milliseconds or be refused; a ten-digit whole part is refused,
// while nine digits with three decimals read to 999999999999 ms.
TEST(SecondsText, ReadsUpToThreeDecimalsAndKeepsTheSign) {
    const struct {
        const char* text;
        // nullopt marks a text that must be refused rather than read as zero.
        std::optional<int64_t> ms;
    } cases[] = {
        {"2", 2000},
        {"1.5", 1500},
        {" 0.125 ", 125},
        {".25", 250},
        {"3.", 3000},
        {"-1", -1000},
        {"-0.005", -5},
        {"0", 0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.2345", std::nullopt},
        {"1,5", std::nullopt},
        {"2s", std::nullopt},
        {"--1", std::nullopt},
        {"1e3", std::nullopt},
        {"1234567890", std::nullopt},
        {"999999999.999", 999999999999},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSecondsMs(c.text), c.ms) << c.text;
}

// Minutes are never split out: 61001 ms shows as "61.001", and -5 ms keeps its sign as "-0.005".
TEST(SecondsText, ShowsThreeDecimals) {
    EXPECT_EQ(FormatSecondsMs(0), "0.000");
    EXPECT_EQ(FormatSecondsMs(2500), "2.500");
    EXPECT_EQ(FormatSecondsMs(-5), "-0.005");
    EXPECT_EQ(FormatSecondsMs(61001), "61.001");
}

}  // namespace
