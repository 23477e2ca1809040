// The playlist read as the tool reads it: raw pieces of at most 254 bytes, and the [files] line.
// The file is read in binary, so every byte, CR and Ctrl-Z included, can be copied back as it was.
#pragma once
#include <cstddef>

struct DosFile;

inline constexpr int line_buffer_size = 256;
inline constexpr int line_piece_limit = 255;
inline constexpr char end_of_text_mark = 0x1A;

struct LinePiece {
    char text[line_buffer_size];
    std::size_t length;   // bytes read, a NUL byte inside counted
    bool ends_line;       // the piece ends with a line feed
    bool holds_nul;       // a NUL byte lies inside the piece
};

// false at the end of the file.
bool read_piece(DosFile* file, LinePiece& piece);

// Number of pieces read up to and including the first one that contains "[files]"
// (ASCII letters in any case); 0 when no piece before the end of the text (Ctrl-Z) does.
long find_files_line(DosFile* file);
