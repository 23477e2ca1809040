// What the playlist reader keeps while it reads one file, and the rules of its sections.
#pragma once
#include <cstddef>

#include "player/files/player_state.h"

enum class PlaylistSection { none, states, files, number, unknown };

struct PlaylistReading {
    PlaylistSection section;
    int song_count;     // [files] lines, also those beyond max_songs
    int number_count;   // number entries, also those beyond max_songs
    int16 last_number;  // music number of the latest number entry; 1 before the first
    int16 option_seen;
    char option_text[64];  // the rest of the latest "option" line
};

inline constexpr std::size_t files_title_limit = 40;
inline constexpr std::size_t number_title_limit = 41;
inline constexpr std::size_t title_line_width = 20;
inline constexpr std::size_t files_line2_limit = 20;
inline constexpr std::size_t number_line2_limit = 21;

// Counts one more, staying far below the int range whatever the file holds.
void count_one_more(int& count, long more);

void read_states_line(PlaylistReading& reading, const char* text);
void read_files_line(PlaylistReading& reading, const char* text);
void read_number_line(PlaylistReading& reading, const char* text);

// Stores `title` (at most `title_limit` bytes of it) and fits it to the two title lines.
void store_title(PlaylistEntry& entry, const char* title, std::size_t length, std::size_t title_limit,
                 std::size_t line2_limit);

// driver_args from driver_name and the words of the kept "option" text.
void build_driver_args(const PlaylistReading& reading);

// Ends the program with status 250 and its messages when a required setting is missing
// or there are too many songs.
void validate_playlist(int song_count);
