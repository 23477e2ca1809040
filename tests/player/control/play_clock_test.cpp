// The play clock: counting from the DOS seconds, the fade start and the fade wait.
#include <gtest/gtest.h>

#include "player/control/play_clock.h"
#include "tests/player/control/control_fixture.h"

namespace {

using screen_reader::text_at;

// The time field: minutes and seconds places (the separator between them is the panel's).
std::string clock_field()
{
    return text_at(40, 12, 4) + ":" + text_at(46, 12, 4);
}

struct FadeStartCase {
    int minutes, seconds, fade;
    int fade_start;
};

TEST(FadeStart, FromThePlayTimeLessTheFade)
{
    const FadeStartCase cases[] = {{3, 0, 3, 177},       {3, 0, 0, 180},  {0, 2, 3, -1},        {59, 59, 10, 3589},
                                   {-600, 0, 3, -32768}, {-1, 0, 3, -63}, {0, 0, -32768, 32767}};
    for (const FadeStartCase& c : cases) {
        play_settings.time_minutes = static_cast<int16>(c.minutes);
        play_settings.time_seconds = static_cast<int16>(c.seconds);
        play_settings.fade_time = static_cast<int16>(c.fade);
        EXPECT_EQ(compute_fade_start_time(), c.fade_start) << c.minutes << ":" << c.seconds << " fade " << c.fade;
    }
}

TEST_F(ControlFixture, AfterTheSyncTheFirstCountIsOneSecond)
{
    sync_play_clock();
    EXPECT_EQ(count_play_time(), 1);
    EXPECT_EQ(clock_field(), "００:０１");
}

TEST_F(ControlFixture, MinutesRollOverAfterFiftyNineSeconds)
{
    sync_play_clock();
    int count = 0;
    while (count < 60)
        count = count_play_time();
    EXPECT_EQ(player_state.elapsed_minutes, 1);
    EXPECT_EQ(player_state.elapsed_seconds, 0);
    EXPECT_EQ(clock_field(), "０１:００");
}

TEST_F(ControlFixture, SecondsGoingFromFiftyNineToZeroCountAcrossMidnight)
{
    start("2026-12-20 23:59:58");
    sync_play_clock();
    const MachineTime synced = now();
    while (count_play_time() < 3) {
    }
    EXPECT_EQ(player_state.elapsed_seconds, 3);
    EXPECT_LE(now() - synced, 3 * one_second) << "one counted second per change, 59 to 0 included";
}

struct FadeWaitCase {
    int fade;
    long edges;
};

class FadeWait : public ControlFixture, public ::testing::WithParamInterface<FadeWaitCase> { };

TEST_P(FadeWait, EdgesAndTheClearedClock)
{
    play_settings.fade_time = static_cast<int16>(GetParam().fade);
    player_state.elapsed_minutes = 2;
    player_state.elapsed_seconds = 57;
    wait_fade();
    EXPECT_EQ(vsync_hook::calls, GetParam().edges);
    EXPECT_EQ(clock_field(), "００:００");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fades, FadeWait,
                         ::testing::Values(FadeWaitCase{3, 171}, FadeWaitCase{0, 0}, FadeWaitCase{1, 57}));
// clang-format on

TEST_F(ControlFixture, TheClockKeepsCountingThroughTheFade)
{
    play_settings.fade_time = 3;
    sync_play_clock();
    player_state.elapsed_seconds = 0;
    player_state.elapsed_minutes = 0;
    wait_fade();
    EXPECT_GE(player_state.elapsed_seconds, 2);
    EXPECT_LE(player_state.elapsed_seconds, 4);
}

}
