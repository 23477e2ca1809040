#include <cstring>

#include "player/files/playlist_reading.h"
#include "player/files/text_scan.h"

void store_title(PlaylistEntry& entry, const char* title, std::size_t length, std::size_t title_limit,
                 std::size_t line2_limit)
{
    std::size_t kept = length <= title_limit ? length : boundary_before(title, length, title_limit);
    // A new title never keeps the second line of an older one.
    entry.title_line2[0] = '\0';
    if (kept <= title_line_width) {
        copy_text(entry.title, sizeof entry.title, title, kept);
        return;
    }
    // The cut lies on a character boundary found from the start, so no double-byte character is split.
    std::size_t cut = boundary_before(title, kept, title_line_width);
    std::size_t second_limit = cut == title_line_width ? line2_limit : files_line2_limit;
    copy_text(entry.title, sizeof entry.title, title, cut);
    copy_text(entry.title_line2, second_limit + 1, title + cut, kept - cut);
}
