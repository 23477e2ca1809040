#include <cstring>

#include "player/files/playlist_reading.h"
#include "player/files/text_scan.h"

void read_files_line(PlaylistReading& reading, const char* text)
{
    count_one_more(reading.song_count, 1);
    if (reading.song_count > max_songs)
        return;
    PlaylistEntry& entry = playlist.entries[reading.song_count];
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) {
        copy_text(entry.file_name, sizeof entry.file_name, text, std::strlen(text));
        return;
    }
    // The name ends at its first blank, or at the colon when the colon comes first.
    copy_text(entry.file_name, sizeof entry.file_name, text, span_until(text, " :"));
    const char* title = skip_blanks(colon + 1);
    store_title(entry, title, std::strlen(title), files_title_limit, files_line2_limit);
}
