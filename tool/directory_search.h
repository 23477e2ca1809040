// Find first / find next through DOS, into the tool's own disk transfer area.
#pragma once
#include <cstdint>

inline constexpr int disk_transfer_area_size = 43;
inline constexpr int found_name_offset = 0x1E;
inline constexpr int found_name_size = 13;

struct DiskTransferArea {
    std::uint8_t bytes[disk_transfer_area_size];
};

// 0 when a file was found, otherwise non-zero.
int find_first_match(DiskTransferArea& area, const char* pattern);
int find_next_match();
// The 8.3 name of the file found last, NUL-terminated whatever the area holds.
void found_name(const DiskTransferArea& area, char (&name)[found_name_size]);
