#include "player/files/line_pieces.h"

#include <cstring>

#include "machine/system/runtime.h"

namespace {

constexpr char unwritten = '\x01';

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

}

bool read_line_piece(char* buffer, int size, DosFile* file)
{
    std::memset(buffer, unwritten, static_cast<std::size_t>(size));
    if (dos_read_line(buffer, size, file) == nullptr) {
        buffer[0] = '\0';
        return false;
    }
    std::size_t length = stored_length(buffer, size);
    if (length > 0 && buffer[length - 1] == '\n')
        buffer[length - 1] = '\0';
    return true;
}
