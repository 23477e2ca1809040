// What driver management keeps for itself between start-up and shutdown, and its small helpers.
#pragma once
#include <cstdint>

#include "player/files/player_state.h"

inline constexpr int dos_path_size = 64;
// Room for a PATH folder of the host, a backslash and a driver's name.
inline constexpr int installed_program_size = 256;

struct DriverSession {
    int16 saved_drive;                            // DOS default drive at start (0 = A:)
    char saved_dir[dos_path_size];                // its current directory, "A:\DIR" form
    int16 music_drive;                            // drive of music_dir (0 = A:)
    char default_driver[installed_program_size];  // row 1: driver_name where it is installed, for install and release
};

extern DriverSession driver_session;

// driver_index 0 is row 1, the default family; 1..5 are rows 2..6, the only rows compared by name.
inline constexpr int16 default_driver_index = 0;
inline constexpr int16 first_compared_index = 1;
inline constexpr int16 last_compared_index = 5;

// Writes `text` to the console one character at a time through DOS 06h.
void write_console_sequence(const char* text);
// "ESC[1;H": the console cursor to its first line, above the rows the panel shows.
void home_console_cursor();
// run_program with no arguments after element 0, or with exactly one.
int run_without_arguments(const char* path);
int run_with_argument(const char* path, const char* argument);
// Writes the text GDC display command (gdc_display_on / gdc_display_off).
void set_text_display(bool on);
// Fills all of text VRAM with blanks in white through CRT BIOS 16h.
void clear_text_screen();
