#include <gtest/gtest.h>

#include "PathRules.h"

TEST(PathRules, CollapseDoubledSeparators) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"music//song.mp3", "music/song.mp3"},
        {"a//b//c", "a/b/c"},
        {"a///b", "a//b"},  // pairs are replaced, a third separator stays
        {"//server/share//song.mp3", "//server/share//song.mp3"},  // first char is a separator
        {"/home//me/song.mp3", "/home//me/song.mp3"},
        {"song.mp3", "song.mp3"},
    };
    for (const Case& c : cases) EXPECT_EQ(CollapseDoubledSeparators(c.path), c.expected) << c.path;
}

TEST(PathRules, NamesAndExtensions) {
    EXPECT_EQ(FileNameOf("/music/song.wav"), "song.wav");
    EXPECT_EQ(FileNameOf("song.wav"), "song.wav");
    EXPECT_EQ(FileNameOf("/music/"), "");
    EXPECT_EQ(BaseNameOf("song.live.wav"), "song.live");
    EXPECT_EQ(BaseNameOf(".hidden"), "");
    EXPECT_FALSE(BaseNameOf("README").has_value());

    EXPECT_EQ(ExtensionFromFormatText("MP3-MPEG Layer-3 Audio(*.mp3)"), ".mp3");
    EXPECT_EQ(ExtensionFromFormatText("Mixed (*.wav) or (*.ogg)"), ".ogg");
    EXPECT_EQ(ExtensionFromFormatText("*.aac"), ".aac");
    EXPECT_EQ(ExtensionFromFormatText("no pattern"), "");
}

TEST(PathRules, OutputPathFor) {
    struct Case {
        const char* folder;
        const char* input;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/out", "/music/song.wav", "/out/song.mp3"},
        // The folder and the separator are joined as they stand.
        {"/out/", "/music/song.wav", "/out//song.mp3"},
        {".", "song.live.flac", "./song.live.mp3"},
        // A dot in a folder name is no extension: a name without one is
        // taken whole, as is a name that is only an extension.
        {"/out", "/music.d/README", "/out/README.mp3"},
        {"/out", "/music/.hidden", "/out/.hidden.mp3"},
        {"/out", "/music/", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputPathFor(c.folder, c.input, ".mp3"), c.expected) << c.input;
}
