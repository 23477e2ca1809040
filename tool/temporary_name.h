// A free name for the playlist's copy, in the playlist's own directory.
#pragma once
#include <cstddef>

// false when no free name fits into `target`.
bool make_temporary_name(const char* playlist_name, const char* stem, char* target, std::size_t target_size);
