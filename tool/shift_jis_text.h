// Shift-JIS text as the tool compares it: character by character, ASCII letters in any case.
#pragma once
#include <string>

// ASCII letters upper-cased; the second byte of a double-byte character is left alone.
std::string folded_name(const char* text, std::size_t length);
// Whether "[files]", in any letter case, starts at a character of `text`.
bool holds_files_marker(const char* text);
// Length of the directory part of a DOS name (up to its last "\", "/" or drive colon).
std::size_t directory_part_length(const char* name);
