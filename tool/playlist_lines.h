// The playlist's raw pieces of at most 254 bytes, as the copy reads them. The file is read in
// binary, so every byte, CR and Ctrl-Z included, can be copied back as it was.
#pragma once
#include <cstddef>

struct DosFile;

inline constexpr int line_buffer_size = 256;
inline constexpr int line_piece_limit = 255;

struct LinePiece {
    char text[line_buffer_size];
    std::size_t length;  // bytes read, a NUL byte inside counted
    bool ends_line;      // the piece ends with a line feed
    bool holds_nul;      // a NUL byte lies inside the piece
};

// false at the end of the file.
bool read_piece(DosFile* file, LinePiece& piece);
