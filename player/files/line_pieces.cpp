#include "player/files/line_pieces.h"

#include <cstring>

#include "machine/core/runtime.h"

namespace {

constexpr char unwritten = '\x01';
constexpr int longest_piece = 256;

// Bytes that the last read stored: the terminator is the last NUL before the untouched filler.
std::size_t stored_length(const char* buffer, int size)
{
    for (int index = size - 1; index >= 0; --index) {
        if (buffer[index] == '\0')
            return static_cast<std::size_t>(index);
        if (buffer[index] != unwritten)
            break;
    }
    return std::strlen(buffer);
}

bool read_piece(char* buffer, int size, DosFile* file, bool* ended_line)
{
    std::memset(buffer, unwritten, static_cast<std::size_t>(size));
    if (dos_read_line(buffer, size, file) == nullptr) {
        buffer[0] = '\0';
        return false;
    }
    std::size_t length = stored_length(buffer, size);
    *ended_line = length > 0 && buffer[length - 1] == '\n';
    if (*ended_line)
        buffer[length - 1] = '\0';
    return true;
}

}

bool read_line_piece(char* buffer, int size, DosFile* file)
{
    bool ended_line = false;
    if (!read_piece(buffer, size, file, &ended_line))
        return false;
    char rest[longest_piece];
    bool rest_ended = ended_line;
    while (!rest_ended && read_piece(rest, sizeof rest, file, &rest_ended)) {
    }
    return true;
}
