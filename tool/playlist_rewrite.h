// Writes the found names into a copy of the playlist and puts the copy in its place.
#pragma once
#include <cstdint>

struct DiskTransferArea;
struct DosFile;

// `playlist` is open for reading; `files_line` is the piece count up to the [files] line and
// `area` holds the first match. Returns when the playlist was replaced; otherwise leaves it
// as it was, removes the copy and ends with status 255.
void rewrite_playlist(DosFile* playlist, const char* playlist_name, long files_line, std::int16_t want_titles,
                      DiskTransferArea& area);
