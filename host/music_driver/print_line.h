// One line of a host program's own output, written straight to its stream.
#pragma once
#include <string>

// Writes `text` (Shift-JIS, as the DOS programs' own) and a line feed to the standard output
// (fd 1) or error (fd 2) stream. Inside a machine the bytes go as they are: the machine shows
// them. Run from a Linux shell, they are converted to the locale's character set, as the
// machine converts the programs' output when it passes it on to the host.
void print_line(int descriptor, const char* text);
void print_line(int descriptor, const char* prefix, const char* text);

// True when the stream is a pipe the starting process reads itself: the machine (or anything
// standing in for one, such as a test) takes the program's output that way.
bool read_by_starter(int descriptor);
// Shift-JIS text in the locale's character set (UTF-8 for the plain C locale).
std::string text_for_locale(const std::string& shift_jis);
// UTF-8 text in Shift-JIS, for print_line; a character Shift-JIS does not hold becomes "?".
std::string shift_jis_for_utf8(const std::string& utf8);
