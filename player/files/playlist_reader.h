// Reads a playlist file (.mdf) into the Playlist and the PlaySettings.
#pragma once

// Returns only when the file was read and is valid; otherwise ends the program (255 missing, 250 invalid).
void read_playlist(const char* file_name);
// Minutes and seconds from a text such as "3:20".
void parse_play_time(const char* text);
// true when `text` holds a ":" after its first character, the form parse_play_time reads.
bool is_play_time(const char* text);
