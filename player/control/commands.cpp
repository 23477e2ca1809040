// The loop's state at its start, and the commands it carries out while polling.
#include "player/control/commands.h"

#include "player/control/play_clock.h"
#include "player/control/random_order.h"
#include "player/screen/panel_layout.h"
#include "player/screen/primitives.h"
#include "player/screen/status_display.h"

int16 playing_song = 0;

namespace {

bool playing()
{
    return player_state.song_playing == 1;
}

void request_start(int16 action)
{
    player_state.pending_action = action;
    player_state.start_requested = 1;
}

void select_number()
{
    if (playing() && player_state.current_song == playing_song)
        return;
    player_state.random_mode = 0;
    request_start(action_proceed);
}

void clear_selection()
{
    player_state.current_song = playing() ? playing_song : 1;
}

void power()
{
    player_state.pending_action = playing() ? action_stop : action_proceed;
    player_state.quit_requested = 1;
}

void stop()
{
    if (!playing())
        return;
    player_state.pending_action = action_stop;
    player_state.start_requested = 0;
    player_state.random_mode = 0;
}

void play()
{
    if (playing() && player_state.current_song == playing_song)
        return;
    request_start(action_proceed);
}

void previous()
{
    if (player_state.random_mode == 1)
        return;
    player_state.current_song = static_cast<int16>(player_state.current_song - 1);
    if (playing()) {
        request_start(action_stop);
        if (player_state.current_song < 1)
            player_state.current_song = 1;
    }
}

void next()
{
    if (player_state.random_mode == 0 || player_state.repeat_all == 1)
        player_state.current_song = static_cast<int16>(player_state.current_song + 1);
    if (!playing())
        return;
    if (player_state.current_song > playlist.song_count)
        player_state.current_song = playlist.song_count;
    else
        request_start(action_stop);
}

void toggle_random()
{
    if (player_state.random_mode == 1) {
        player_state.random_mode = 0;
        player_state.redraw_requested = 1;
    } else {
        reset_random_history();
        player_state.random_mode = 1;
        request_start(action_proceed);
    }
    put_ascii_text(mode_word_column, random_word_row, random_labels[player_state.random_mode == 1], "R");
}

void step_repeat()
{
    if (player_state.repeat_mode == 1 && player_state.repeat_all == 1) {
        player_state.repeat_mode = 0;
        player_state.repeat_all = 0;
    } else if (player_state.repeat_mode == 1) {
        player_state.repeat_all = 1;
    } else {
        player_state.repeat_mode = 1;
        if (player_state.random_mode == 1)
            player_state.repeat_all = 1;
    }
    put_ascii_text(mode_word_column, repeat_word_row, repeat_labels[player_state.repeat_mode == 1], "R");
    put_ascii_text(all_word_column, all_word_row, all_labels[player_state.repeat_all == 1], "R");
}

}

void init_player_state()
{
    player_state.start_requested = 0;
    player_state.song_playing = 0;
    player_state.pending_action = action_idle;
    player_state.quit_requested = 0;
    player_state.command_pending = 0;
    player_state.tens_entry_pending = 0;
    player_state.redraw_requested = 0;
    player_state.random_mode = 0;
    player_state.repeat_mode = 0;
    player_state.repeat_all = 0;
    player_state.elapsed_minutes = 0;
    player_state.elapsed_seconds = 0;
    player_state.last_clock_second = 0;
    player_state.current_song = 1;
    player_state.displayed_song = 0;
    player_state.fade_start_time = compute_fade_start_time();
    playing_song = 0;
    reset_random_history();
    show_song_status();
}

// With no songs only POWER does anything: there is nothing to start or select.
void carry_out_command(int16 code)
{
    if (playlist.song_count < 1 && code != cmd_power)
        return;
    switch (code) {
    case cmd_number:
        select_number();
        break;
    case cmd_clear:
        clear_selection();
        break;
    case cmd_tens:
        player_state.redraw_requested = 1;
        break;
    case cmd_power:
        power();
        break;
    case cmd_stop:
        stop();
        break;
    case cmd_play:
        play();
        break;
    case cmd_prev:
        previous();
        break;
    case cmd_next:
        next();
        break;
    case cmd_random:
        toggle_random();
        break;
    case cmd_repeat:
        step_repeat();
        break;
    default:
        break;
    }
}
