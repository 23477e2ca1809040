// The PC-9801 as a program sees it: interrupts, I/O ports and segment:offset memory.
#pragma once
#include <cstdint>

#include "machine/base/registers.h"

// Interrupt vectors the machine answers.
inline constexpr int crt_bios_interrupt = 0x18;
inline constexpr int dos_interrupt = 0x21;
inline constexpr int mouse_interrupt = 0x33;

// Memory segments.
inline constexpr std::uint16_t text_code_segment = 0xA000;
inline constexpr std::uint16_t text_attribute_segment = 0xA200;
inline constexpr std::uint16_t graphic_blue_segment = 0xA800;
inline constexpr std::uint16_t graphic_red_segment = 0xB000;
inline constexpr std::uint16_t graphic_green_segment = 0xB800;
inline constexpr std::uint16_t graphic_fourth_segment = 0xE000;

// I/O ports.
inline constexpr std::uint16_t text_gdc_command_port = 0x62;
inline constexpr std::uint16_t graphic_gdc_status_port = 0xA0;
inline constexpr std::uint16_t grcg_mode_port = 0x7C;
inline constexpr std::uint16_t grcg_tile_port = 0x7E;

// Text GDC commands and status bits.
inline constexpr std::uint8_t gdc_display_off = 0x0C;
inline constexpr std::uint8_t gdc_display_on = 0x0D;
inline constexpr std::uint8_t gdc_vertical_retrace = 0x20;

// Performs software interrupt `vector` with the registers of `in`; the registers returned land in `out`.
void call_interrupt(int vector, const DosRegs& in, DosRegs& out);
// The same for services that take a pointer in DS:DX or DS:SI.
void call_interrupt(int vector, const DosRegs& in, DosRegs& out, SegmentRegs& segments);

std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);

std::uint8_t peek_byte(std::uint16_t segment, std::uint16_t offset);
std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset);
void poke_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
void poke_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

// CLI / STI.
void disable_interrupts();
void enable_interrupts();
