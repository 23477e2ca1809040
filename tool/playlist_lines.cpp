#include "tool/playlist_lines.h"

#include <cstring>

#include "machine/system/runtime.h"

namespace {

constexpr char unwritten = '\x01';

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
