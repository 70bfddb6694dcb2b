/*
 * Tests plavo's wide and UTF-8 conversions in both directions and checks that each input is
 * rejected when malformed. On failure the output must be cleared, not left with stale text. The
 * last test checks that the player opens a file whose non-ASCII UTF-8 name goes through OpenFile.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Plavo.h"
#include "PlayerFixtures.h"
#include "WideText.h"

namespace {

TEST(WideTextTest, ConvertsBothWays) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    // Each pair is converted both ways, so each must be the exact inverse of the other. The cases
    // run from the empty string to a code point above U+FFFF.
    const std::vector<Case> cases = {
        {L"", ""},
        {L"/music/a b.mp3", "/music/a b.mp3"},
        {L"\u00e9", "\xc3\xa9"},
        {L"\u97f3\u4e50", "\xe9\x9f\xb3\xe4\xb9\x90"},
        {L"\U0001F3B5", "\xf0\x9f\x8e\xb5"},
    };
    for (const Case& c : cases) {
        std::string utf8;
        EXPECT_TRUE(plavo::WideToUtf8(c.wide.c_str(), utf8));
        EXPECT_EQ(utf8, c.utf8);
        std::wstring wide;
        EXPECT_TRUE(plavo::Utf8ToWide(c.utf8, wide));
        EXPECT_EQ(wide, c.wide);
    }
}

TEST(WideTextTest, RejectsMalformedText) {
    // Seeded with text so the test can show that a failed conversion empties the output.
    std::string utf8 = "left over";
    EXPECT_FALSE(plavo::WideToUtf8(nullptr, utf8));
    EXPECT_TRUE(utf8.empty());
    // A lone low surrogate, a high surrogate followed by a non-surrogate, and a value above
    // U+10FFFF.
    const std::vector<std::wstring> badWide = {
        {L'a', static_cast<wchar_t>(0xDC00)},
        {static_cast<wchar_t>(0xD83C), L'b'},
        {static_cast<wchar_t>(0x110000)},
    };
    for (const auto& wide : badWide) EXPECT_FALSE(plavo::WideToUtf8(wide.c_str(), utf8));

    const std::vector<std::string> badUtf8 = {
        "\xc3",              // cut short
        "\xe9\x9f",          // cut short
        "\x80",              // stray continuation byte
        "\xc0\xaf",          // overlong '/'
        "\xed\xa0\x80",      // encoded surrogate
        "\xf4\x90\x80\x80",  // beyond U+10FFFF
        "\xc3(",             // bad continuation
        "\xff",
    };
    for (const auto& text : badUtf8) {
        // Seeded again for each case so that each failure has to clear it.
        std::wstring wide = L"left over";
        EXPECT_FALSE(plavo::Utf8ToWide(text, wide)) << text;
        EXPECT_TRUE(wide.empty());
    }
}

TEST(WideTextTest, OpensAFileWithANonAsciiName) {
    testsupport::TempDir dir;
    // The copied fixture keeps its contents; only the name carries multibyte UTF-8.
    const std::string path = dir.file("\xe9\x9f\xb3\xe4\xb9\x90 \xc3\xa9t\xc3\xa9.wav");
    std::filesystem::copy_file(plavotest::GetFixtures().wav, path);
    // Plavo_Open signals failure with -1.
    EXPECT_NE(plavotest::OpenFile(path), -1);
    EXPECT_EQ(Plavo_Close(), 0);
}

}  // namespace
