// Random order without repeats: the roulette in the track field, then a draw of an unplayed song.
#include "player/control/random_order.h"

#include "machine/system/runtime.h"
#include "player/control/dos_clock.h"
#include "player/files/player_state.h"
#include "player/screen/digit_fields.h"
#include "player/screen/panel_layout.h"

namespace {

constexpr int roulette_numbers = 171;
constexpr int roulette_divisor = 3;
constexpr int edges_per_number = 3;
// Shorter lists hold each number one edge longer.
constexpr int long_list = 64;

void run_roulette(int song_count)
{
    int passes = roulette_numbers / song_count / roulette_divisor;
    if (passes == 0)
        passes = 1;
    const int waits = song_count < long_list ? edges_per_number + 1 : edges_per_number;
    for (int pass = 0; pass < passes; ++pass)
        for (int number = 1; number <= song_count; ++number) {
            if (number == 1)
                put_kanji_text(track_column + 4, track_row, "　", "");
            put_count_field(track_column, track_row, number);
            for (int wait = 0; wait < waits; ++wait)
                wait_vsync_edge();
        }
    put_kanji_text(track_column, track_row, "　　　", "");
}

bool every_song_drawn()
{
    for (int song = 1; song <= playlist.song_count; ++song)
        if (player_state.played_flags[song] != 1)
            return false;
    return true;
}

}

void reset_random_history()
{
    for (int song = 1; song <= max_songs; ++song)
        player_state.played_flags[song] = 0;
    player_state.played_count = 0;
    player_state.tens_entry_pending = 0;
    if (player_state.repeat_all == 0)
        player_state.repeat_mode = 0;
}

void pick_random_song()
{
    const int song_count = playlist.song_count;
    if (song_count < 1)
        return;
    const int16 seconds = dos_clock_seconds();
    run_roulette(song_count);
    // A draw over a used-up cycle could never end: it begins a new cycle.
    if (every_song_drawn())
        reset_random_history();
    dos_seed_random(static_cast<unsigned>(seconds));
    do
        player_state.current_song = static_cast<int16>(dos_random() % song_count + 1);
    while (player_state.played_flags[player_state.current_song] == 1);
    player_state.played_flags[player_state.current_song] = 1;
    player_state.played_count = static_cast<int16>(player_state.played_count + 1);
    player_state.remaining_count = static_cast<int16>(song_count - player_state.played_count);
}
