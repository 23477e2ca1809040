// The roulette's passes and waits, and the draw without repeats.
#include <gtest/gtest.h>

#include <set>

#include "player/control/random_order.h"
#include "tests/player/control/control_fixture.h"

namespace {

using screen_reader::text_at;

struct RouletteCase {
    int songs;
    int passes;
    int waits_per_number;
};

class Roulette : public ControlFixture, public ::testing::WithParamInterface<RouletteCase> { };

TEST_P(Roulette, PassesAndWaits)
{
    fill_playlist(GetParam().songs);
    reset_random_history();
    pick_random_song();
    EXPECT_EQ(vsync_hook::calls, static_cast<long>(GetParam().passes) * GetParam().songs * GetParam().waits_per_number);
    EXPECT_EQ(text_at(32, 12, 6), "　　　") << "the field is cleared after the roulette";
    EXPECT_GE(player_state.current_song, 1);
    EXPECT_LE(player_state.current_song, GetParam().songs);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SongCounts, Roulette,
                         ::testing::Values(RouletteCase{1, 57, 4}, RouletteCase{10, 5, 4}, RouletteCase{28, 2, 4},
                                           RouletteCase{29, 1, 4}, RouletteCase{58, 1, 4}, RouletteCase{63, 1, 4},
                                           RouletteCase{64, 1, 3}, RouletteCase{120, 1, 3}));
// clang-format on

TEST_F(ControlFixture, RouletteShowsEachNumberAndBlanksTheThirdPlaceAtEachPass)
{
    fill_playlist(101);
    std::string at_100, at_101;
    vsync_hook::at_call(99 * 3 + 1, [&] { at_100 = text_at(32, 12, 6); });
    pick_random_song();
    EXPECT_EQ(at_100, "１００");
    fill_playlist(10);
    std::string at_first;
    put_kanji_text(36, 12, "９", "");
    vsync_hook::at_call(1, [&] { at_first = text_at(32, 12, 6); });
    pick_random_song();
    EXPECT_EQ(at_first, "０１　");
}

TEST_F(ControlFixture, ACycleDrawsEverySongOnce)
{
    fill_playlist(12);
    reset_random_history();
    std::set<int> drawn;
    for (int draw = 0; draw < 12; ++draw) {
        pick_random_song();
        EXPECT_TRUE(drawn.insert(player_state.current_song).second) << "song " << player_state.current_song << " twice";
        EXPECT_EQ(player_state.remaining_count, 12 - draw - 1);
    }
    for (int song = 1; song <= 12; ++song)
        EXPECT_EQ(player_state.played_flags[song], 1);
    EXPECT_EQ(player_state.played_count, 12);
}

TEST_F(ControlFixture, ADrawAfterAUsedUpCycleBeginsANewOne)
{
    fill_playlist(3);
    reset_random_history();
    for (int draw = 0; draw < 3; ++draw)
        pick_random_song();
    pick_random_song();
    EXPECT_EQ(player_state.played_count, 1);
    EXPECT_EQ(player_state.remaining_count, 2);
}

struct ResetCase {
    int repeat_mode, repeat_all;
    int repeat_mode_after;
};

TEST_F(ControlFixture, ResetDropsRepeatOfOneSongButKeepsRepeatAll)
{
    fill_playlist(5);
    const ResetCase cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 0, 0}};
    for (const ResetCase& c : cases) {
        player_state.repeat_mode = static_cast<int16>(c.repeat_mode);
        player_state.repeat_all = static_cast<int16>(c.repeat_all);
        player_state.tens_entry_pending = 1;
        player_state.played_flags[4] = 1;
        player_state.played_count = 1;
        reset_random_history();
        EXPECT_EQ(player_state.repeat_mode, c.repeat_mode_after);
        EXPECT_EQ(player_state.repeat_all, c.repeat_all);
        EXPECT_EQ(player_state.tens_entry_pending, 0);
        EXPECT_EQ(player_state.played_flags[4], 0);
        EXPECT_EQ(player_state.played_count, 0);
    }
}

}
