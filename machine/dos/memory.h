// Conventional memory: DOS itself, the running program, the resident blocks and blocks granted by 48h.
#pragma once
#include <cstdint>

#include "machine/base/registers.h"

struct Machine;

inline constexpr std::uint16_t conventional_memory_paragraphs = 0xA000;  // 640 KB
inline constexpr std::uint16_t dos_system_paragraphs = 0x0700;           // DOS, its buffers and drivers
inline constexpr std::uint16_t program_block_paragraphs = 0x1000;        // the running program's own block

// Paragraphs of the largest free block now, with the live resident blocks of the registry counted.
std::uint16_t largest_free_block(Machine& machine);

void dos_allocate_memory(Machine& machine, const DosRegs& in, DosRegs& out);  // 48h
