// The PC-9801 as a program sees it: the one table of its facts (interrupts and their function
// numbers, memory segments, I/O ports and their bits, text attributes, console key codes),
// and the calls that reach interrupts, I/O ports and segment:offset memory.
#pragma once
#include <cstdint>

#include "machine/base/registers.h"

// Interrupt vectors the machine answers.
inline constexpr int crt_bios_interrupt = 0x18;
inline constexpr int dos_interrupt = 0x21;
inline constexpr int mouse_interrupt = 0x33;

// CRT BIOS (int 18h) functions, in AH.
namespace crt_function {
inline constexpr std::uint8_t set_display_area = 0x0E;  // DX: text display start address
inline constexpr std::uint8_t fill_text = 0x16;         // DL character, DH attribute
}

// MS-DOS (int 21h) functions, in AH.
namespace dos_function {
inline constexpr std::uint8_t read_key_with_echo = 0x01;
inline constexpr std::uint8_t direct_console = 0x06;  // DL: a character to write, or direct_console_input
inline constexpr std::uint8_t select_disk = 0x0E;
inline constexpr std::uint8_t get_default_drive = 0x19;
inline constexpr std::uint8_t set_transfer_area = 0x1A;
inline constexpr std::uint8_t get_time = 0x2C;
inline constexpr std::uint8_t change_directory = 0x3B;
inline constexpr std::uint8_t get_current_directory = 0x47;
inline constexpr std::uint8_t allocate_memory = 0x48;
inline constexpr std::uint8_t find_first = 0x4E;
inline constexpr std::uint8_t find_next = 0x4F;
}
// DL of function 06h that asks for a key instead of writing a character.
inline constexpr std::uint8_t direct_console_input = 0xFF;

// Mouse driver (int 33h) functions, in AX.
namespace mouse_function {
inline constexpr std::uint16_t reset = 0x00;
inline constexpr std::uint16_t show_cursor = 0x01;
inline constexpr std::uint16_t hide_cursor = 0x02;
inline constexpr std::uint16_t press_information = 0x05;
inline constexpr std::uint16_t horizontal_range = 0x07;
inline constexpr std::uint16_t vertical_range = 0x08;
}
// Reset's AX when a driver is installed, and the button bits of the button state.
inline constexpr std::uint16_t mouse_driver_installed = 0xFFFF;
inline constexpr std::uint16_t mouse_left_button = 0x01;
inline constexpr std::uint16_t mouse_right_button = 0x02;

// Memory segments.
inline constexpr std::uint16_t text_code_segment = 0xA000;
inline constexpr std::uint16_t text_attribute_segment = 0xA200;
inline constexpr std::uint16_t graphic_blue_segment = 0xA800;
inline constexpr std::uint16_t graphic_red_segment = 0xB000;
inline constexpr std::uint16_t graphic_green_segment = 0xB800;
inline constexpr std::uint16_t graphic_fourth_segment = 0xE000;
inline constexpr int graphic_plane_count = 4;       // blue, red, green, fourth
inline constexpr int graphic_plane_bytes = 0x8000;  // 32 KB window per plane

// I/O ports.
inline constexpr std::uint16_t text_gdc_command_port = 0x62;
inline constexpr std::uint16_t graphic_gdc_status_port = 0xA0;
inline constexpr std::uint16_t grcg_mode_port = 0x7C;
inline constexpr std::uint16_t grcg_tile_port = 0x7E;

// Text GDC commands and the graphic GDC status bit of the vertical retrace.
inline constexpr std::uint8_t gdc_display_off = 0x0C;
inline constexpr std::uint8_t gdc_display_on = 0x0D;
inline constexpr std::uint8_t gdc_vertical_retrace = 0x20;

// GRCG mode register bits.
inline constexpr std::uint8_t grcg_off = 0x00;
inline constexpr std::uint8_t grcg_enabled = 0x80;  // with the other bits clear: tile write, every plane
inline constexpr std::uint8_t grcg_read_modify_write = 0x40;
inline constexpr std::uint8_t grcg_plane_mask = 0x0F;  // a set bit leaves that plane alone

// Text attribute bits, as the character generator reads them.
inline constexpr std::uint8_t attribute_shown = 0x01;
inline constexpr std::uint8_t attribute_blink = 0x02;
inline constexpr std::uint8_t attribute_reverse = 0x04;
inline constexpr std::uint8_t attribute_underline = 0x08;
inline constexpr std::uint8_t attribute_vertical_line = 0x10;
inline constexpr std::uint8_t attribute_blue = 0x20;
inline constexpr std::uint8_t attribute_red = 0x40;
inline constexpr std::uint8_t attribute_green = 0x80;
inline constexpr std::uint8_t attribute_colour_mask = 0xE0;

// Console codes of the keys that are not printable characters.
inline constexpr std::uint8_t key_backspace = 0x08;
inline constexpr std::uint8_t key_cursor_left = 0x08;  // the same code as backspace
inline constexpr std::uint8_t key_tab = 0x09;
inline constexpr std::uint8_t key_cursor_down = 0x0A;
inline constexpr std::uint8_t key_cursor_up = 0x0B;
inline constexpr std::uint8_t key_cursor_right = 0x0C;
inline constexpr std::uint8_t key_return = 0x0D;
inline constexpr std::uint8_t key_ctrl_z = 0x1A;
inline constexpr std::uint8_t key_escape = 0x1B;
inline constexpr std::uint8_t key_space = 0x20;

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
