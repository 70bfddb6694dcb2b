#include <gtest/gtest.h>

#include <string>

#include "FreeName.h"

namespace {

TEST(FreeName, CandidatesAreBuiltFromTheRequestedPath) {
    struct Row {
        const char* requested;
        int suffix;
        const char* expected;
    };
    const Row rows[] = {
        {"/music/song.mp3", -1, "/music/song.mp3"},
        {"/music/song.mp3", 0, "/music/song(0).mp3"},
        {"/music/song.mp3", 12, "/music/song(12).mp3"},
        {"/music/a.b/song", 3, "/music/a.b/song(3)"},  // a dot in a folder is no extension
        {"/music/song.live.mp3", 1, "/music/song.live(1).mp3"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CandidateName(row.requested, row.suffix), row.expected) << row.requested;
}

// Names longer than a file name may be lose the end of their base name, never
// half a character, the counter or the extension.
TEST(FreeName, LongNamesAreShortenedAtACharacterBoundary) {
    std::string utf8Base;
    for (int i = 0; i < 125; ++i) utf8Base += "\xC3\xA9";  // 250 bytes
    // 247 bytes would fit beside "(10).mp3", but the 247th is half an "é".
    EXPECT_EQ(CandidateName("/m/" + utf8Base + ".mp3", 10),
              "/m/" + utf8Base.substr(0, 246) + "(10).mp3");
    EXPECT_EQ(CandidateName("/m/" + utf8Base + ".mp3", 0),
              "/m/" + utf8Base.substr(0, 248) + "(0).mp3");

    const std::string ascii = CandidateName("/m/" + std::string(300, 'x') + ".mp3", -1);
    EXPECT_EQ(ascii, "/m/" + std::string(251, 'x') + ".mp3");
    EXPECT_EQ(CandidateName("/m/" + std::string(300, 'x') + ".mp3", 7),
              "/m/" + std::string(248, 'x') + "(7).mp3");
}

}  // namespace
