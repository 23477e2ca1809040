// Find first / find next (DOS functions 1Ah, 4Eh, 4Fh) with DOS's own wildcard rules.
#pragma once
#include <cstdint>
#include <string>

#include "machine/base/registers.h"

struct Machine;

// Disk transfer area layout (43 bytes, as DOS fills it).
inline constexpr int transfer_area_bytes = 43;
inline constexpr int transfer_reserved_bytes = 21;
inline constexpr int transfer_attribute_offset = 0x15;
inline constexpr int transfer_time_offset = 0x16;
inline constexpr int transfer_date_offset = 0x18;
inline constexpr int transfer_size_offset = 0x1A;
inline constexpr int transfer_name_offset = 0x1E;

// File attribute bits.
inline constexpr std::uint8_t attribute_read_only = 0x01;
inline constexpr std::uint8_t attribute_hidden = 0x02;
inline constexpr std::uint8_t attribute_system = 0x04;
inline constexpr std::uint8_t attribute_volume = 0x08;
inline constexpr std::uint8_t attribute_directory = 0x10;
inline constexpr std::uint8_t attribute_archive = 0x20;

// A name or pattern as the 11 blank-padded characters of its 8 + 3 fields, upper case,
// "*" expanded to "?" up to the end of its field, over-long parts cut.
std::string eleven_character_form(const std::string& name);
// DOS's match: "?" matches any character, the blank padding included.
bool wildcard_matches(const std::string& pattern_form, const std::string& name_form);

void dos_set_transfer_area(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments);  // 1Ah
void dos_find_first(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments);         // 4Eh
void dos_find_next(Machine& machine, const DosRegs& in, DosRegs& out);                                 // 4Fh
