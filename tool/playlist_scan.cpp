#include "tool/playlist_scan.h"

#include <cstring>

#include "machine/system/runtime.h"
#include "tool/shift_jis_text.h"

namespace {

constexpr int piece_size = 255;

const char* skip_blanks(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

// The file name of a [files] line as the player reads it: up to its first blank or colon when the
// line holds a colon, else the whole text; blanks and the line end behind it left out.
void add_listed_name(const char* line, std::set<std::string>& listed)
{
    const char* text = skip_blanks(line);
    std::size_t length = std::strcspn(text, ";");
    const char* colon = static_cast<const char*>(std::memchr(text, ':', length));
    if (colon != nullptr)
        length = std::strcspn(text, " :");
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    if (length > 0)
        listed.insert(folded_name(text, length));
}

}

bool scan_playlist(const char* name, PlaylistScan& scan)
{
    DosFile* file = dos_open_text(name, &scan.encoding);
    if (file == nullptr)
        return false;
    char piece[piece_size];
    long line = 1;
    bool in_section = false;
    // Each piece counts as a line, as the player reads it; a line of its own ends the section.
    while (dos_read_line(piece, sizeof piece, file) != nullptr) {
        const char* text = skip_blanks(piece);
        if (scan.files_line == 0) {
            if (holds_files_marker(piece)) {
                scan.files_line = line;
                in_section = true;
            }
        } else if (in_section && *text == '[') {
            in_section = false;
        } else if (in_section && *text != ';') {
            add_listed_name(text, scan.listed);
        }
        std::size_t length = std::strlen(piece);
        if (length > 0 && piece[length - 1] == '\n')
            ++line;
    }
    dos_close(file);
    return true;
}
