// One line of a host program's own output, written straight to its stream.
#pragma once

// Writes `text` and a line feed to the standard output (fd 1) or error (fd 2) stream.
void print_line(int descriptor, const char* text);
void print_line(int descriptor, const char* prefix, const char* text);
