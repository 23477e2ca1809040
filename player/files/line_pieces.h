// Reads a text file line by line in pieces of a fixed size, as the DOS readers do.
#pragma once
#include <cstddef>

struct DosFile;

// Reads the next line into `buffer` (`size` bytes: at most size - 1 bytes, line feed included,
// as dos_read_line reads them), with the line feed taken off. A line longer than the buffer is read
// as two or more lines. A NUL byte inside the line ends its text.
// false at the end of the file.
bool read_line_piece(char* buffer, int size, DosFile* file);
