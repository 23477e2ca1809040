// Asks once whether the entries get an empty title field.
#pragma once
#include <cstdint>

struct DosFile;

// 1 for RETURN, "Y", "y"; 0 for space, "N", "n". Any other key closes `playlist` and ends with status 4.
std::int16_t ask_want_titles(DosFile* playlist);
