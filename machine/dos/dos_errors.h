// DOS error codes returned in AX with the carry flag set.
#pragma once
#include <cstdint>

inline constexpr std::uint16_t dos_error_invalid_function = 0x01;
inline constexpr std::uint16_t dos_error_file_not_found = 0x02;
inline constexpr std::uint16_t dos_error_path_not_found = 0x03;
inline constexpr std::uint16_t dos_error_access_denied = 0x05;
inline constexpr std::uint16_t dos_error_insufficient_memory = 0x08;
inline constexpr std::uint16_t dos_error_invalid_drive = 0x0F;
inline constexpr std::uint16_t dos_error_no_more_files = 0x12;
