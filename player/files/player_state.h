// The player's shared records: one instance of each, zeroed at start and kept for the whole run.
#pragma once
#include <cstdint>

#include "machine/base/registers.h"

using int16 = std::int16_t;

inline constexpr int max_songs = 120;

struct PlaylistEntry {
    char title[42];
    char file_name[15];
    char title_line2[22];
    int16 music_number;
};

struct Playlist {
    int16 song_count;
    int16 number_mode;
    PlaylistEntry entries[max_songs + 1];  // entries[1] .. entries[120]; entries[0] is never used
};

inline constexpr int max_option_words = 8;

struct PlaySettings {
    char game_title[22];
    char music_dir[64];
    char driver_name[64];
    char driver_option_words[max_option_words][6];
    const char* driver_args[max_option_words + 2];
    int16 time_minutes;
    int16 time_seconds;
    int16 fade_time;
    int16 time_from_command_line;
};

inline constexpr int driver_row_count = 7;
inline constexpr int mouse_driver_row = 7;

// One row of the player's driver table, as mp.cfg fills it.
struct DriverTableRow {
    const char* name;        // the key in mp.cfg
    const char* executable;  // the program's file name
    char path[64];
};

struct DriverTable {
    DriverTableRow rows[driver_row_count + 1];  // rows[1] .. rows[7]; rows[0] is never used
    char mouse_driver_path[64];
    int16 driver_index;
    int16 uses_helper_program;
    char driver_path[64];
    char helper_path[64];
};

// Commands produced by the input and carried out by the main loop.
inline constexpr int16 cmd_number = 50;
inline constexpr int16 cmd_clear = 60;
inline constexpr int16 cmd_tens = 70;
inline constexpr int16 cmd_power = 110;
inline constexpr int16 cmd_stop = 120;
inline constexpr int16 cmd_play = 150;
inline constexpr int16 cmd_prev = 180;
inline constexpr int16 cmd_next = 190;
inline constexpr int16 cmd_random = 200;
inline constexpr int16 cmd_repeat = 210;

// What the loop does after polling.
inline constexpr int16 action_idle = 256;
inline constexpr int16 action_fade = 1;
inline constexpr int16 action_stop = 0;
inline constexpr int16 action_proceed = 16;

struct PlayerState {
    int16 current_song;
    int16 song_playing;
    int16 start_requested;
    int16 pending_action;
    int16 quit_requested;
    int16 random_mode;
    int16 repeat_mode;
    int16 repeat_all;
    int16 tens_entry_pending;
    int16 redraw_requested;
    int16 displayed_song;
    int16 command_pending;
    int16 command_code;
    int16 elapsed_minutes;
    int16 elapsed_seconds;
    int16 last_clock_second;
    int16 fade_start_time;
    int16 remaining_count;
    int16 played_count;
    int16 played_flags[max_songs + 1];  // indexed by song number 1..120
    int16 mouse_available;
};

extern Playlist playlist;
extern PlaySettings play_settings;
extern DriverTable driver_table;
extern PlayerState player_state;
extern DosRegs regs_in;
extern DosRegs regs_out;
