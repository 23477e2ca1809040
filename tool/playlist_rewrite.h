// Writes the new names into a copy of the playlist and puts the copy in its place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DosFile;
struct PlaylistScan;

// `playlist` is open for reading and locked. The names go right after the line that holds
// "[files]", spelled as the file spells its text. Returns when the playlist holds them;
// otherwise leaves it as it was and ends with status 255.
void rewrite_playlist(DosFile* playlist, const char* playlist_name, const PlaylistScan& scan, std::int16_t want_titles,
                      const std::vector<std::string>& names);
