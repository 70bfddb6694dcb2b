/*
 * Checks how HeardFrame turns the last buffer handed to the device and the current time into the
 * file frame being heard: the result stays between the buffer's first frame and its end, and
 * advances with elapsed time at the given rate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlaybackClock.h"

namespace {

// A buffer of 1000 frames ending at file frame 5000 was handed over at t = 1 s.
TEST(PlaybackClockTest, HeardFrameFollowsTheLastBuffer) {
    const plavo::PlaybackSnapshot snapshot{3, 5000, 1000, 1'000'000'000};
    struct Case {
        const char* name;
        int64_t nowNs;
        int rate;
        int64_t expected;
    };
    // At 48000 Hz, half the 1000 frames take 10.416667 ms, so 1,010,416,667 ns gives 4500; a time
    // before the hand-over clamps to 4000 and one long after clamps to 5000. A day in ns times
    // 192000 exceeds the int64 range, yet 5000 is still expected.
    const std::vector<Case> cases = {
        {"just handed over", 1'000'000'000, 48000, 4000},
        {"half played", 1'010'416'667, 48000, 4500},
        {"fully played", 1'500'000'000, 48000, 5000},
        {"clock read before the hand-over", 999'000'000, 48000, 4000},
        {"paused for a day at a high rate", 1'000'000'000 + 86'400'000'000'000, 192000, 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeardFrame(snapshot, c.nowNs, c.rate), c.expected) << c.name;
}

}  // namespace
