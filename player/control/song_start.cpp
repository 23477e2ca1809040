// The runs of the driver program during play: start a song, fade into the next one, stop.
#include "player/control/song_start.h"

#include "machine/system/runtime.h"
#include "player/control/commands.h"
#include "player/control/play_clock.h"
#include "player/control/random_order.h"
#include "player/drivers/driver_session.h"
#include "player/files/player_state.h"
#include "player/screen/status_display.h"

namespace {

// A 16-bit number in decimal, sign and all: "-32768" needs seven bytes with the terminator.
void format_decimal(int value, char (&text)[8])
{
    char digits[8];
    int length = 0;
    const bool negative = value < 0;
    unsigned magnitude = negative ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int position = 0;
    if (negative)
        text[position++] = '-';
    while (length > 0)
        text[position++] = digits[--length];
    text[position] = '\0';
}

int run_driver(const char* first_argument, const char* second_argument)
{
    home_console_cursor();
    const char* arguments[] = {driver_table.driver_path, first_argument, second_argument, nullptr};
    return run_program(driver_table.driver_path, arguments);
}

int run_driver_for_song(int16 song)
{
    if (playlist.number_mode == 1) {
        char music_number[8];
        format_decimal(playlist.entries[song].music_number, music_number);
        return run_driver(playlist.entries[1].file_name, music_number);
    }
    return run_driver(playlist.entries[song].file_name, nullptr);
}

void clear_requests()
{
    player_state.start_requested = 0;
    player_state.pending_action = action_idle;
    player_state.command_pending = 0;
}

}

int16 songs_left()
{
    if (player_state.random_mode == 1)
        return static_cast<int16>(playlist.song_count - player_state.played_count);
    return static_cast<int16>(playlist.song_count - player_state.current_song);
}

int16 start_song()
{
    // An empty list has nothing to start.
    if (playlist.song_count < 1) {
        clear_requests();
        return 0;
    }
    if (player_state.random_mode == 1)
        pick_random_song();
    if (player_state.current_song < 1 || player_state.current_song > playlist.song_count)
        player_state.current_song = 1;
    const int result = run_driver_for_song(player_state.current_song);
    // Every driver row reports a failed start by a result other than 0 (1 not playable, 5 number
    // out of range, 6 not found, 9 memory, -1 not startable): the box says so, whatever the row.
    if (result != 0) {
        show_player_error(static_cast<int16>(result));
        clear_requests();
        return 0;
    }
    player_state.song_playing = 1;
    playing_song = player_state.current_song;
    player_state.elapsed_seconds = 0;
    player_state.elapsed_minutes = 0;
    show_song_status();
    sync_play_clock();
    clear_requests();
    return 1;
}

void fade_and_advance()
{
    run_driver("/f", nullptr);
    wait_fade();
    if (player_state.repeat_mode == 1 && player_state.repeat_all == 0) {
        player_state.current_song = playing_song;
        player_state.start_requested = 1;
    } else if (player_state.remaining_count != 0) {
        player_state.start_requested = 1;
        if (player_state.tens_entry_pending == 1) {
            player_state.tens_entry_pending = 0;
            player_state.current_song = playing_song;
        }
        player_state.current_song = static_cast<int16>(player_state.current_song + 1);
    } else if (player_state.repeat_all == 1) {
        player_state.start_requested = 1;
        if (player_state.random_mode == 1)
            reset_random_history();
        else
            player_state.current_song = 1;
    } else {
        player_state.current_song = 1;
        player_state.random_mode = 0;
        player_state.start_requested = 0;
        player_state.song_playing = 0;
    }
    player_state.remaining_count = songs_left();
    player_state.elapsed_seconds = 0;
    player_state.elapsed_minutes = 0;
    player_state.pending_action = action_idle;
}

void stop_song()
{
    run_driver("/s", nullptr);
    if (player_state.random_mode == 1 && player_state.remaining_count == 0) {
        if (player_state.repeat_mode == 1) {
            player_state.start_requested = 1;
            if (player_state.repeat_all == 1)
                reset_random_history();
        } else {
            player_state.current_song = 1;
            player_state.start_requested = 0;
            player_state.song_playing = 0;
            player_state.random_mode = 0;
        }
    }
    player_state.remaining_count = songs_left();
    player_state.elapsed_seconds = 0;
    player_state.elapsed_minutes = 0;
    show_song_status();
    player_state.pending_action = action_idle;
    player_state.song_playing = 0;
}
