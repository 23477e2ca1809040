#include "tool/playlist_lines.h"

#include <cstring>

#include "machine/system/runtime.h"

namespace {

constexpr char unwritten = '\x01';
// Shift-JIS lead bytes: the first byte of a double-byte character lies in one of these ranges.
constexpr unsigned char first_lead_low = 0x81;
constexpr unsigned char first_lead_high = 0x9F;
constexpr unsigned char second_lead_low = 0xE0;
constexpr unsigned char second_lead_high = 0xFC;
constexpr char files_marker[] = "[files]";

bool is_lead_byte(unsigned char byte)
{
    return (byte >= first_lead_low && byte <= first_lead_high) || (byte >= second_lead_low && byte <= second_lead_high);
}

char lower_ascii(char character)
{
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

bool marker_at(const char* text)
{
    for (std::size_t index = 0; files_marker[index] != '\0'; ++index)
        if (lower_ascii(text[index]) != files_marker[index])
            return false;
    return true;
}

// Only character starts are tried, so the second byte of a double-byte character never opens the marker.
bool holds_files_marker(const char* text)
{
    for (std::size_t index = 0; text[index] != '\0';) {
        if (marker_at(text + index))
            return true;
        index += (is_lead_byte(static_cast<unsigned char>(text[index])) && text[index + 1] != '\0') ? 2 : 1;
    }
    return false;
}

}

bool read_piece(DosFile* file, LinePiece& piece)
{
    std::memset(piece.text, unwritten, sizeof piece.text);
    piece.length = 0;
    piece.ends_line = false;
    piece.holds_nul = false;
    if (dos_read_line(piece.text, line_piece_limit, file) == nullptr)
        return false;
    // The terminator is the last NUL before the bytes the read left alone.
    std::size_t length = std::strlen(piece.text);
    for (int index = line_piece_limit - 1; index >= 0; --index) {
        if (piece.text[index] == '\0') {
            length = static_cast<std::size_t>(index);
            break;
        }
        if (piece.text[index] != unwritten)
            break;
    }
    piece.length = length;
    piece.holds_nul = length != std::strlen(piece.text);
    piece.ends_line = length > 0 && piece.text[length - 1] == '\n';
    return true;
}

long find_files_line(DosFile* file)
{
    LinePiece piece;
    long count = 0;
    while (read_piece(file, piece)) {
        ++count;
        // Ctrl-Z ends a DOS text file: what follows it is no part of the playlist.
        char* end_of_text = static_cast<char*>(std::memchr(piece.text, end_of_text_mark, piece.length));
        if (end_of_text != nullptr)
            *end_of_text = '\0';
        if (holds_files_marker(piece.text))
            return count;
        if (end_of_text != nullptr)
            return 0;
    }
    return 0;
}
