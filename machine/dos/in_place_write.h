// Writing a complete copy's content into a file in place, for files a rename would split from
// their links or owner.
#pragma once
#include <sys/types.h>

// Makes room for `size` bytes in the file before anything is written, so that neither a full disk
// nor the limit on file sizes can stop the write half-way; false when there is none.
bool reserve_room(int descriptor, off_t size);
// Gives the file at `target` the content of `source` (from the first block where they differ),
// cuts it to that length and makes it last. False when any step failed.
bool write_in_place(int target, int source);
