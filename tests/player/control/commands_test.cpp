// The commands of the polling turn, and the steps that run the driver: start, fade, stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/control/commands.h"
#include "player/control/song_start.h"
#include "tests/player/control/control_fixture.h"

namespace {

using screen_reader::text_at;

struct Before {
    int playing, current, playing_song, random, repeat, all;
};

struct After {
    int action, start, current, random, repeat, all, quit, redraw;
};

struct CommandCase {
    const char* name;
    Before before;
    int code;
    After after;
};

constexpr int idle = action_idle, proceed = action_proceed, stop = action_stop;

// Five songs in every case.
// clang-format off
const CommandCase command_cases[] = {
    {"number, playing that song", {1, 3, 3, 0, 0, 0}, cmd_number, {idle, 0, 3, 0, 0, 0, 0, 0}},
    {"number, playing another", {1, 4, 3, 1, 0, 0}, cmd_number, {proceed, 1, 4, 0, 0, 0, 0, 0}},
    {"number, stopped", {0, 3, 3, 0, 0, 0}, cmd_number, {proceed, 1, 3, 0, 0, 0, 0, 0}},
    {"clear, playing", {1, 5, 2, 0, 0, 0}, cmd_clear, {idle, 0, 2, 0, 0, 0, 0, 0}},
    {"clear, stopped", {0, 4, 2, 0, 0, 0}, cmd_clear, {idle, 0, 1, 0, 0, 0, 0, 0}},
    {"tens", {0, 10, 2, 0, 0, 0}, cmd_tens, {idle, 0, 10, 0, 0, 0, 0, 1}},
    {"power, playing", {1, 2, 2, 0, 0, 0}, cmd_power, {stop, 0, 2, 0, 0, 0, 1, 0}},
    {"power, stopped", {0, 2, 2, 0, 0, 0}, cmd_power, {proceed, 0, 2, 0, 0, 0, 1, 0}},
    {"stop, stopped", {0, 2, 2, 1, 0, 0}, cmd_stop, {idle, 0, 2, 1, 0, 0, 0, 0}},
    {"stop, playing", {1, 2, 2, 1, 1, 1}, cmd_stop, {stop, 0, 2, 0, 1, 1, 0, 0}},
    {"play, playing that song", {1, 2, 2, 0, 0, 0}, cmd_play, {idle, 0, 2, 0, 0, 0, 0, 0}},
    {"play, playing another", {1, 4, 2, 1, 1, 1}, cmd_play, {proceed, 1, 4, 1, 1, 1, 0, 0}},
    {"play, stopped", {0, 2, 2, 0, 0, 0}, cmd_play, {proceed, 1, 2, 0, 0, 0, 0, 0}},
    {"prev, random", {1, 3, 3, 1, 0, 0}, cmd_prev, {idle, 0, 3, 1, 0, 0, 0, 0}},
    {"prev, playing song 1", {1, 1, 1, 0, 0, 0}, cmd_prev, {stop, 1, 1, 0, 0, 0, 0, 0}},
    {"prev, playing song 3", {1, 3, 3, 0, 0, 0}, cmd_prev, {stop, 1, 2, 0, 0, 0, 0, 0}},
    {"prev, stopped at song 1", {0, 1, 1, 0, 0, 0}, cmd_prev, {idle, 0, 0, 0, 0, 0, 0, 0}},
    {"next, playing the last", {1, 5, 5, 0, 0, 0}, cmd_next, {idle, 0, 5, 0, 0, 0, 0, 0}},
    {"next, playing song 3", {1, 3, 3, 0, 0, 0}, cmd_next, {stop, 1, 4, 0, 0, 0, 0, 0}},
    {"next, stopped at the last", {0, 5, 5, 0, 0, 0}, cmd_next, {idle, 0, 6, 0, 0, 0, 0, 0}},
    {"next, random", {1, 3, 3, 1, 0, 0}, cmd_next, {stop, 1, 3, 1, 0, 0, 0, 0}},
    {"next, random all at the last", {1, 5, 5, 1, 1, 1}, cmd_next, {idle, 0, 5, 1, 1, 1, 0, 0}},
    {"random off", {1, 3, 3, 1, 0, 0}, cmd_random, {idle, 0, 3, 0, 0, 0, 0, 1}},
    {"random on drops a lone repeat", {1, 3, 3, 0, 1, 0}, cmd_random, {proceed, 1, 3, 1, 0, 0, 0, 0}},
    {"random on keeps repeat all", {0, 3, 3, 0, 1, 1}, cmd_random, {proceed, 1, 3, 1, 1, 1, 0, 0}},
    {"repeat from all to off", {0, 3, 3, 0, 1, 1}, cmd_repeat, {idle, 0, 3, 0, 0, 0, 0, 0}},
    {"repeat from one to all", {0, 3, 3, 0, 1, 0}, cmd_repeat, {idle, 0, 3, 0, 1, 1, 0, 0}},
    {"repeat on, in order", {0, 3, 3, 0, 0, 0}, cmd_repeat, {idle, 0, 3, 0, 1, 0, 0, 0}},
    {"repeat on, random", {0, 3, 3, 1, 0, 0}, cmd_repeat, {idle, 0, 3, 1, 1, 1, 0, 0}},
    {"unknown code", {1, 3, 3, 0, 0, 0}, 99, {idle, 0, 3, 0, 0, 0, 0, 0}},
};
// clang-format on

class Commands : public ControlFixture, public ::testing::WithParamInterface<CommandCase> { };

TEST_P(Commands, Effect)
{
    const CommandCase& c = GetParam();
    fill_playlist(5);
    player_state.song_playing = static_cast<int16>(c.before.playing);
    player_state.current_song = static_cast<int16>(c.before.current);
    playing_song = static_cast<int16>(c.before.playing_song);
    player_state.random_mode = static_cast<int16>(c.before.random);
    player_state.repeat_mode = static_cast<int16>(c.before.repeat);
    player_state.repeat_all = static_cast<int16>(c.before.all);
    player_state.pending_action = action_idle;
    carry_out_command(static_cast<int16>(c.code));
    const After actual = {player_state.pending_action, player_state.start_requested, player_state.current_song,
                          player_state.random_mode,    player_state.repeat_mode,     player_state.repeat_all,
                          player_state.quit_requested, player_state.redraw_requested};
    EXPECT_EQ(actual.action, c.after.action) << c.name;
    EXPECT_EQ(actual.start, c.after.start) << c.name;
    EXPECT_EQ(actual.current, c.after.current) << c.name;
    EXPECT_EQ(actual.random, c.after.random) << c.name;
    EXPECT_EQ(actual.repeat, c.after.repeat) << c.name;
    EXPECT_EQ(actual.all, c.after.all) << c.name;
    EXPECT_EQ(actual.quit, c.after.quit) << c.name;
    EXPECT_EQ(actual.redraw, c.after.redraw) << c.name;
    EXPECT_TRUE(driver_calls::calls.empty()) << c.name << ": commands run nothing themselves";
}

INSTANTIATE_TEST_SUITE_P(Table, Commands, ::testing::ValuesIn(command_cases));

TEST_F(ControlFixture, ModeWordsFollowRandomAndRepeat)
{
    fill_playlist(5);
    carry_out_command(cmd_repeat);
    EXPECT_EQ(text_at(22, 12, 6), "Repeat");
    EXPECT_EQ(text_at(23, 13, 3), "   ");
    carry_out_command(cmd_repeat);
    EXPECT_EQ(text_at(23, 13, 3), "All");
    carry_out_command(cmd_random);
    EXPECT_EQ(text_at(22, 11, 6), "Random");
    EXPECT_EQ(screen_reader::attribute_at(22, 11), 0x41);
}

TEST_F(ControlFixture, WithNoSongsOnlyPowerActs)
{
    fill_playlist(0);
    player_state.pending_action = action_idle;
    for (int16 code : {cmd_play, cmd_number, cmd_random, cmd_next, cmd_prev, cmd_repeat}) {
        player_state.current_song = 1;
        carry_out_command(code);
        EXPECT_EQ(player_state.start_requested, 0) << code;
        EXPECT_EQ(player_state.random_mode, 0) << code;
        EXPECT_EQ(player_state.pending_action, action_idle) << code;
    }
    carry_out_command(cmd_power);
    EXPECT_EQ(player_state.quit_requested, 1);
    EXPECT_EQ(start_song(), 0);
    EXPECT_TRUE(driver_calls::calls.empty());
}

struct AdvanceBefore {
    int repeat, all, random, remaining, tens, current, playing_song;
};

struct AdvanceAfter {
    int start, current, random, playing, remaining;
};

struct AdvanceCase {
    const char* name;
    AdvanceBefore before;
    AdvanceAfter after;
};

// Five songs; in random cases two were drawn in the cycle unless it is used up.
// clang-format off
const AdvanceCase advance_cases[] = {
    {"repeat one song", {1, 0, 0, 2, 0, 3, 3}, {1, 3, 0, 1, 2}},
    {"next in order", {0, 0, 0, 2, 0, 3, 3}, {1, 4, 0, 1, 1}},
    {"pending tens entry is dropped", {0, 0, 0, 4, 1, 1, 3}, {1, 4, 0, 1, 1}},
    {"end of list with all", {1, 1, 0, 0, 0, 5, 5}, {1, 1, 0, 1, 4}},
    {"end of cycle with all", {1, 1, 1, 0, 0, 4, 4}, {1, 4, 1, 1, 5}},
    {"end of list", {0, 0, 0, 0, 0, 5, 5}, {0, 1, 0, 0, 4}},
    {"end of random cycle", {0, 0, 1, 0, 0, 2, 2}, {0, 1, 0, 0, 4}},
};
// clang-format on

class FadeAndAdvance : public ControlFixture, public ::testing::WithParamInterface<AdvanceCase> { };

TEST_P(FadeAndAdvance, ChoosesWhatFollows)
{
    const AdvanceCase& c = GetParam();
    fill_playlist(5);
    play_settings.fade_time = 0;
    player_state.song_playing = 1;
    player_state.repeat_mode = static_cast<int16>(c.before.repeat);
    player_state.repeat_all = static_cast<int16>(c.before.all);
    player_state.random_mode = static_cast<int16>(c.before.random);
    player_state.remaining_count = static_cast<int16>(c.before.remaining);
    player_state.played_count = static_cast<int16>(5 - c.before.remaining);
    player_state.tens_entry_pending = static_cast<int16>(c.before.tens);
    player_state.current_song = static_cast<int16>(c.before.current);
    player_state.elapsed_seconds = 57;
    player_state.pending_action = action_fade;
    playing_song = static_cast<int16>(c.before.playing_song);
    fade_and_advance();
    EXPECT_EQ(driver_calls::argument_lines(), std::vector<std::string>{"/f"}) << c.name;
    EXPECT_EQ(player_state.start_requested, c.after.start) << c.name;
    EXPECT_EQ(player_state.current_song, c.after.current) << c.name;
    EXPECT_EQ(player_state.random_mode, c.after.random) << c.name;
    EXPECT_EQ(player_state.song_playing, c.after.playing) << c.name;
    EXPECT_EQ(player_state.remaining_count, c.after.remaining) << c.name;
    EXPECT_EQ(player_state.tens_entry_pending, 0) << c.name;
    EXPECT_EQ(player_state.elapsed_seconds, 0) << c.name;
    EXPECT_EQ(player_state.pending_action, action_idle) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, FadeAndAdvance, ::testing::ValuesIn(advance_cases));

struct StopCase {
    const char* name;
    int random, remaining, repeat, all, current;
    int start, current_after, random_after, played_count_after;
};

TEST_F(ControlFixture, StopSongByTheCycle)
{
    // clang-format off
    const StopCase cases[] = {
        {"random cycle used up with all", 1, 0, 1, 1, 4, 1, 4, 1, 0},
        {"random cycle used up", 1, 0, 0, 0, 4, 0, 1, 0, 5},
        {"random cycle going on", 1, 2, 0, 0, 4, 0, 4, 1, 3},
        {"in order", 0, 1, 0, 0, 4, 0, 4, 0, 4},
    };
    // clang-format on
    for (const StopCase& c : cases) {
        fill_playlist(5);
        driver_calls::reset();
        player_state.song_playing = 1;
        player_state.random_mode = static_cast<int16>(c.random);
        player_state.remaining_count = static_cast<int16>(c.remaining);
        player_state.played_count = static_cast<int16>(5 - c.remaining);
        player_state.repeat_mode = static_cast<int16>(c.repeat);
        player_state.repeat_all = static_cast<int16>(c.all);
        player_state.current_song = static_cast<int16>(c.current);
        player_state.start_requested = 0;
        player_state.pending_action = action_stop;
        stop_song();
        EXPECT_EQ(driver_calls::argument_lines(), std::vector<std::string>{"/s"}) << c.name;
        EXPECT_EQ(player_state.start_requested, c.start) << c.name;
        EXPECT_EQ(player_state.current_song, c.current_after) << c.name;
        EXPECT_EQ(player_state.random_mode, c.random_after) << c.name;
        EXPECT_EQ(player_state.played_count, c.played_count_after) << c.name;
        EXPECT_EQ(player_state.song_playing, 0) << c.name;
        EXPECT_EQ(player_state.pending_action, action_idle) << c.name;
    }
}

struct NumberModeCase {
    int music_number;
    const char* arguments;
};

TEST_F(ControlFixture, NumberModePassesTheFileOfSongOneAndTheWholeNumber)
{
    const NumberModeCase cases[] = {
        {7, "SONG1.M 7"}, {123, "SONG1.M 123"}, {1234, "SONG1.M 1234"}, {-150, "SONG1.M -150"}, {0, "SONG1.M 0"}};
    for (const NumberModeCase& c : cases) {
        fill_playlist(3);
        playlist.number_mode = 1;
        playlist.entries[2].music_number = static_cast<int16>(c.music_number);
        player_state.current_song = 2;
        driver_calls::reset();
        EXPECT_EQ(start_song(), 1);
        EXPECT_EQ(driver_calls::argument_lines(), std::vector<std::string>{c.arguments});
        EXPECT_EQ(driver_calls::calls[0].path, "C:\\DRV\\KIVRA.COM");
    }
}

struct ResultCase {
    int uses_helper;
    int result;
    int started;
};

TEST_F(ControlFixture, StartResultIsJudgedForEveryDriverRow)
{
    const ResultCase cases[] = {{0, 0, 1}, {0, 6, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 1}, {1, 6, 0}, {1, -1, 0}};
    for (const ResultCase& c : cases) {
        fill_playlist(3);
        player_state.song_playing = 0;
        player_state.current_song = 2;
        player_state.start_requested = 1;
        playing_song = 0;
        driver_table.uses_helper_program = static_cast<int16>(c.uses_helper);
        driver_calls::reset();
        driver_calls::result = [&](const driver_calls::Call&) { return c.result; };
        if (!c.started)
            front.key_at(now() + one_second, ' ');
        EXPECT_EQ(start_song(), c.started) << c.uses_helper << " " << c.result;
        EXPECT_EQ(player_state.song_playing, c.started);
        EXPECT_EQ(playing_song, c.started ? 2 : 0);
        EXPECT_EQ(player_state.start_requested, 0);
        EXPECT_EQ(driver_calls::argument_lines(), std::vector<std::string>{"SONG2.M"});
    }
}

}
