// The playlist read as the tool reads it: pieces of at most 254 bytes, and the [files] line.
#pragma once
#include <cstddef>

struct DosFile;

inline constexpr int line_buffer_size = 256;
inline constexpr int line_piece_limit = 255;

struct LinePiece {
    char text[line_buffer_size];
    std::size_t length;   // bytes read, a NUL byte inside counted
    bool ends_line;       // the piece ends with a line feed
    bool holds_nul;       // a NUL byte lies inside the piece
};

// false at the end of the file.
bool read_piece(DosFile* file, LinePiece& piece);

// Number of pieces read up to and including the first one that contains "[files]"
// (ASCII letters in any case); 0 when no piece does.
long find_files_line(DosFile* file);
