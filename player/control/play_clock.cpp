// The play clock: one counted second per change of the DOS clock's seconds, and the fade wait.
#include "player/control/play_clock.h"

#include "player/control/dos_clock.h"
#include "player/screen/primitives.h"
#include "player/screen/status_display.h"

namespace {

constexpr int sync_pause_edges = 57;

}

// Kept within the 16-bit range, so a very negative play time still never reaches the fade.
int16 compute_fade_start_time()
{
    constexpr int smallest = -32768;
    constexpr int largest = 32767;
    int start = play_settings.time_minutes * 60 + play_settings.time_seconds - play_settings.fade_time;
    if (start < smallest)
        start = smallest;
    if (start > largest)
        start = largest;
    return static_cast<int16>(start);
}

int16 count_play_time()
{
    const int16 seconds = dos_clock_seconds();
    if (seconds != player_state.last_clock_second) {
        player_state.last_clock_second = seconds;
        player_state.elapsed_seconds = static_cast<int16>(player_state.elapsed_seconds + 1);
        if (player_state.elapsed_seconds > 59) {
            player_state.elapsed_minutes = static_cast<int16>(player_state.elapsed_minutes + 1);
            player_state.elapsed_seconds = 0;
        }
        show_play_time(player_state.elapsed_minutes, player_state.elapsed_seconds);
    }
    return static_cast<int16>(player_state.elapsed_minutes * 60 + player_state.elapsed_seconds);
}

void sync_play_clock()
{
    for (int edge = 0; edge < sync_pause_edges; ++edge)
        wait_vsync_edge();
    player_state.last_clock_second = dos_clock_seconds();
    while (dos_clock_seconds() == player_state.last_clock_second) {
    }
}

void wait_fade()
{
    const int edges = play_settings.fade_time * retrace_edges_per_fade_unit;
    for (int edge = 0; edge < edges; ++edge) {
        wait_vsync_edge();
        count_play_time();
    }
    show_play_time(0, 0);
}
