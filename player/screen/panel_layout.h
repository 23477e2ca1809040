// Screen positions of the panel's changing fields, shared by the status, the roulette and the clock.
#pragma once
#include "player/files/player_state.h"

inline constexpr int16 mode_word_column = 22;
inline constexpr int16 random_word_row = 11;
inline constexpr int16 repeat_word_row = 12;
inline constexpr int16 all_word_column = 23;
inline constexpr int16 all_word_row = 13;

inline constexpr int16 track_column = 32;
inline constexpr int16 track_row = 12;

inline constexpr int16 minutes_tens_column = 40;
inline constexpr int16 minutes_units_column = 42;
inline constexpr int16 seconds_tens_column = 46;
inline constexpr int16 seconds_units_column = 48;
inline constexpr int16 clock_row = 12;

inline constexpr int16 rest_column = 46;
inline constexpr int16 count_row = 14;

inline constexpr int16 field_column = 36;
inline constexpr int16 file_name_row = 8;
inline constexpr int16 title_row = 9;
inline constexpr int16 title_line2_row = 10;

inline constexpr int16 message_column = 23;
inline constexpr int16 message_row = 10;
inline constexpr int16 second_message_row = 11;
