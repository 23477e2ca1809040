// When the terminal front sends the screen: a lone change at once, a burst once it has settled.
#include <gtest/gtest.h>

#include "fronts/terminal/terminal_pacing.h"

namespace {

constexpr std::int64_t start = 1'000'000;

TEST(TerminalPacing, LoneChangeGoesOutAtOnce)
{
    PaintPacing pacing;
    EXPECT_TRUE(pacing_change(pacing, start));
    EXPECT_FALSE(pacing.pending);
    EXPECT_EQ(pacing_wait_us(pacing, start), -1);
}

TEST(TerminalPacing, BurstWaitsUntilItSettlesOrRunsTooLong)
{
    struct Case {
        const char* name;
        std::int64_t step_us;  // between the changes of the burst
        int changes;
        int sent_during;  // screens sent while the burst goes on
    };
    // clang-format off
    const Case cases[] = {
        {"a short burst settles", 2'000, 5, 0},
        {"a long burst is cut at its limit", 10'000, 12, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintPacing pacing;
        std::int64_t now = start;
        ASSERT_TRUE(pacing_change(pacing, now));  // the first change of a quiet screen
        int sent = 0;
        for (int change = 1; change < c.changes; ++change) {
            now += c.step_us;
            if (pacing_due(pacing, now)) {
                pacing_sent(pacing);
                ++sent;
            }
            EXPECT_FALSE(pacing_change(pacing, now)) << "change " << change;
        }
        EXPECT_TRUE(pacing.pending);
        EXPECT_EQ(sent, c.sent_during);
        std::int64_t wait = pacing_wait_us(pacing, now);
        EXPECT_GT(wait, 0);
        EXPECT_LE(wait, burst_settle_us);
        EXPECT_FALSE(wait > 0 && pacing_due(pacing, now));
        EXPECT_TRUE(pacing_due(pacing, now + wait));
    }
}

TEST(TerminalPacing, FirstScreenIsOneBurst)
{
    PaintPacing pacing;
    pacing.first_screen = true;
    EXPECT_FALSE(pacing_change(pacing, start)) << "the first screen waits until it is drawn";
    EXPECT_TRUE(pacing_due(pacing, start + burst_settle_us));
    pacing_sent(pacing);
    EXPECT_FALSE(pacing.first_screen);
    EXPECT_TRUE(pacing_change(pacing, start + burst_settle_us + quiet_before_change_us));
}

}
