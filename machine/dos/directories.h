// Current drive and current directories: DOS functions 19h, 0Eh, 3Bh and 47h.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "machine/base/registers.h"

struct Machine;

inline constexpr int current_directory_bytes = 64;  // 47h's buffer, NUL included
// DOS keeps every current directory within 64 bytes, written in full as "X:\DIR\SUB" with its NUL.
inline constexpr std::size_t longest_current_directory = 63;
inline constexpr std::size_t drive_prefix_length = 3;  // "X:\"
inline constexpr int lastdrive_count = 26;

void dos_get_default_drive(Machine& machine, const DosRegs& in, DosRegs& out);                                 // 19h
void dos_select_disk(Machine& machine, const DosRegs& in, DosRegs& out);                                       // 0Eh
void dos_change_directory_function(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments);  // 3Bh
void dos_get_current_directory_function(Machine& machine, const DosRegs& in, DosRegs& out,
                                        SegmentRegs& segments);  // 47h

// Makes `path` (with or without a drive) the current directory of its drive; false when it is no directory.
bool change_directory(Machine& machine, const char* path);
// "DIR\SUB" of a drive (0 = A:) in DOS names, nullopt when the drive is unmapped.
std::optional<std::string> current_directory_text(Machine& machine, int drive);
// Moves the host working directory to the current drive's current directory.
void follow_current_directory(Machine& machine);
// Whether "X:\" and `text` stay within DOS's limit for a current directory.
bool fits_current_directory(const std::string& text);
// At start: a working directory whose DOS name would not fit becomes the root of a drive of its
// own (the first letter the map leaves free from D: on), and that drive is current.
void give_deep_start_directory_a_drive(Machine& machine);
