// The player loop: draw, then turns of start, polling and action until POWER.
#include "player/control/main_loop.h"

#include "player/control/commands.h"
#include "player/control/input.h"
#include "player/control/play_clock.h"
#include "player/control/song_start.h"
#include "player/files/player_state.h"
#include "player/screen/control_panel.h"
#include "player/screen/status_display.h"

namespace {

// Brings a selection that a command left out of range back into the list, and redraws it.
void check_display()
{
    if (player_state.current_song == player_state.displayed_song && player_state.redraw_requested != 1)
        return;
    if (player_state.current_song > playlist.song_count) {
        player_state.current_song = 1;
        player_state.tens_entry_pending = 0;
    }
    if (player_state.current_song == 0)
        player_state.current_song = playlist.song_count;
    player_state.redraw_requested = 0;
    player_state.remaining_count = songs_left();
    show_song_status();
    player_state.displayed_song = player_state.current_song;
}

void polling_turn()
{
    player_state.command_pending = read_command();
    if (player_state.command_pending == 1) {
        player_state.command_pending = 0;
        carry_out_command(player_state.command_code);
    }
    if (player_state.song_playing == 1 && count_play_time() == player_state.fade_start_time)
        player_state.pending_action = action_fade;
    check_display();
}

}

void run_player_loop()
{
    draw_control_panel();
    init_player_state();
    for (;;) {
        if (player_state.start_requested != 1 || start_song() == 1) {
            while (player_state.pending_action == action_idle)
                polling_turn();
            if (player_state.pending_action == action_fade)
                fade_and_advance();
            else if (player_state.pending_action == action_stop)
                stop_song();
        }
        if (player_state.quit_requested != 0)
            return;
    }
}
