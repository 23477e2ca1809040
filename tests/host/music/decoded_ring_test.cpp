// The ring between a decoder process and the output: the reader takes only what the counts
// allow, whatever a broken decoder has written into them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

#include "host/music_driver/decoded_ring.h"

namespace {

class DecodedRingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory = create_ring_memory();
        ASSERT_GE(memory, 0);
        ring = map_ring(memory);
        ASSERT_NE(ring, nullptr);
    }
    void TearDown() override
    {
        unmap_ring(ring);
        close(memory);
    }
    int memory = -1;
    DecodedRing* ring = nullptr;
};

TEST_F(DecodedRingTest, FramesComeOutInOrderAcrossTheWrap)
{
    std::vector<std::int16_t> in(2 * 3000), out(2 * 3000);
    for (int round = 0; round < 30; ++round) {  // 90000 frames: the ring wraps twice
        for (size_t index = 0; index < in.size(); ++index)
            in[index] = static_cast<std::int16_t>(round * 7 + index);
        ASSERT_GE(ring_room(*ring), 3000u);
        ring_put(*ring, in.data(), 3000);
        ASSERT_EQ(ring_readable(*ring), 3000u);
        ASSERT_EQ(ring_take(*ring, out.data(), 4000), 3000);
        ASSERT_EQ(out, in) << round;
    }
    EXPECT_EQ(ring_room(*ring), static_cast<std::uint64_t>(ring_frames));
}

struct BrokenCounts {
    const char* what;
    std::uint64_t written;
    std::uint64_t read;
};

TEST_F(DecodedRingTest, CountsThatMakeNoSenseGiveNothing)
{
    // clang-format off
    const BrokenCounts cases[] = {
        {"written behind read", 10, 20},
        {"more than the ring holds", ring_frames + 1, 0},
        {"far ahead", ~0ull, 5},
    };
    // clang-format on
    std::vector<std::int16_t> out(2 * 1024, 77);
    for (const BrokenCounts& broken : cases) {
        SCOPED_TRACE(broken.what);
        ring->written = broken.written;
        ring->read = broken.read;
        EXPECT_EQ(ring_readable(*ring), 0u);
        EXPECT_EQ(ring_take(*ring, out.data(), 1024), 0);
        EXPECT_EQ(ring->read.load(), broken.read);
    }
}

TEST_F(DecodedRingTest, TheMemoryCannotBeShrunkUnderTheReader)
{
    EXPECT_NE(ftruncate(memory, 0), 0);
    EXPECT_EQ(ring_readable(*ring), 0u);  // still mapped and readable
}

}  // namespace
