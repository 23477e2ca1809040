// Small text helpers of the file readers: Shift-JIS character steps, blanks, numbers, cut copies.
#pragma once
#include <cstddef>

#include "machine/base/shift_jis.h"
#include "player/files/player_state.h"

inline constexpr char blank = ' ';

// Bytes of the character that starts at `text` (1, or 2 for a complete double-byte character).
std::size_t character_length(const char* text);
// The largest character boundary of `text` that is at most `limit` bytes from its start,
// found by stepping through the characters from the start.
std::size_t boundary_before(const char* text, std::size_t length, std::size_t limit);
// Copies the first `length` bytes of `source` into `target` (a field of `target_size` bytes),
// cut at a character boundary when they do not fit; the field always ends with a NUL.
void copy_text(char* target, std::size_t target_size, const char* source, std::size_t length);

const char* skip_blanks(const char* text);
// Position of the first byte of `text` that is one of `stops`, or of its end.
std::size_t span_until(const char* text, const char* stops);
bool equal_ignoring_case(const char* text, std::size_t length, const char* name);

// Blanks and tabs, an optional sign, then digits; no digits give 0. Kept within the int16 range.
int16 read_decimal(const char* text);
// Digits only, no sign; `digits` receives how many were read. Kept within the int16 range.
int16 read_digits(const char* text, std::size_t* digits);
