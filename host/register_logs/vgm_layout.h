// The VGM layout (versions up to 1.71) as far as the OPN family is concerned: header fields,
// command codes and data block types. The reader, the writers and the tests all take it from here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace register_logs::vgm {

constexpr char magic[] = "Vgm ";
constexpr size_t magic_bytes = 4;
constexpr uint64_t samples_per_second = 44100;  // the unit of every wait

// Header fields (byte offsets). Offsets stored in the header count from their own field.
constexpr size_t end_of_file_field = 0x04;
constexpr size_t version_field = 0x08;
constexpr size_t sn76489_clock_field = 0x0C;
constexpr size_t tag_field = 0x14;
constexpr size_t total_samples_field = 0x18;
constexpr size_t loop_field = 0x1C;
constexpr size_t loop_samples_field = 0x20;
constexpr size_t rate_field = 0x24;
constexpr size_t sn76489_feedback_field = 0x28;
constexpr size_t sn76489_shift_width_field = 0x2A;
constexpr size_t data_field = 0x34;
constexpr size_t ym2203_clock_field = 0x44;
constexpr size_t ym2608_clock_field = 0x48;
constexpr size_t volume_modifier_field = 0x7C;
constexpr size_t extra_header_field = 0xBC;

// Header sizes: before 1.50 the commands start at 40h; 1.71's header is 100h bytes.
constexpr size_t early_header_bytes = 0x40;
constexpr size_t header_bytes = 0x100;

constexpr uint32_t version_150 = 0x150;  // the data offset
constexpr uint32_t version_151 = 0x151;  // the OPN family's clocks
constexpr uint32_t version_160 = 0x160;  // reserved 4xh commands take two operands
constexpr uint32_t version_170 = 0x170;  // the extra header
constexpr uint32_t version_171 = 0x171;

// A clock field: the clock, and a bit for a second chip of the type.
constexpr uint32_t clock_bits = 0x3FFFFFFF;
constexpr uint32_t dual_chip_bit = 0x40000000;

// The volume modifier: 0..C0h count up, C1h..FFh are -63..-1, and -63 is taken as -64 so that
// a quarter is reachable; 32 steps double the volume.
constexpr int volume_modifier_top = 0xC0;
constexpr int volume_modifier_floor = -63;
constexpr double volume_modifier_per_doubling = 32.0;

// The extra header (1.70): its size, then the offset of its clock list, counted from that field.
constexpr size_t extra_header_size_field = 0x00;
constexpr size_t extra_header_clock_list_field = 0x04;
constexpr size_t extra_header_volume_list_field = 0x08;
constexpr size_t extra_header_bytes = 0x0C;
// Clock list entries: a chip number (in the header's clock order) and its second chip's clock.
constexpr size_t clock_entry_bytes = 5;
constexpr uint8_t chip_number_ym2203 = 6;
constexpr uint8_t chip_number_ym2608 = 7;

// Commands.
constexpr uint8_t command_sn76489 = 0x50;
constexpr uint8_t command_ym2203 = 0x55;
constexpr uint8_t command_ym2608_port0 = 0x56;
constexpr uint8_t command_ym2608_port1 = 0x57;
constexpr uint8_t second_chip_offset = 0x50;  // 55h..57h for the first chip, A5h..A7h for the second
constexpr uint8_t command_wait = 0x61;        // a 16-bit count of samples follows
constexpr uint8_t command_wait_frame_ntsc = 0x62;
constexpr uint8_t command_wait_frame_pal = 0x63;
constexpr uint8_t command_end = 0x66;
constexpr uint8_t command_data_block = 0x67;
constexpr uint8_t first_short_wait = 0x70;      // 7nh: wait n+1 samples
constexpr uint8_t first_wait_after_dac = 0x80;  // 8nh: a YM2612 sample write, then wait n
constexpr uint64_t ntsc_frame_samples = 735;
constexpr uint64_t pal_frame_samples = 882;
constexpr uint64_t longest_wait = 0xFFFF;  // of one 61h command

// Data blocks: 67h 66h type, a size word (its top bit for the second chip), then the body.
// A data block's second byte (67h 66h) is the end command: a player that knows no data blocks ends there.
constexpr uint8_t data_block_second_byte = command_end;
constexpr uint8_t block_type_ym2608_adpcm = 0x81;
constexpr size_t block_header_bytes = 7;
constexpr size_t block_type_at = 2;
constexpr size_t block_size_at = 3;
constexpr uint32_t block_size_bits = 0x7FFFFFFF;
constexpr uint32_t block_second_chip_bit = 0x80000000;
// A ROM or RAM block's body starts with the memory's size and the block's start address.
constexpr size_t memory_block_header_bytes = 8;
constexpr size_t memory_block_size_at = 0;
constexpr size_t memory_block_start_at = 4;

// The GD3 tag: its magic, version and the length of its strings, then NUL-terminated UTF-16LE
// strings: track, game, system and author names (each English, then Japanese), date, ripper, notes.
constexpr char tag_magic[] = "Gd3 ";
constexpr uint32_t tag_version = 0x100;
constexpr size_t tag_version_at = 0x04;
constexpr size_t tag_length_at = 0x08;
constexpr size_t tag_strings_at = 0x0C;
constexpr int tag_string_count = 11;
constexpr int tag_track_english = 0;
constexpr int tag_track_japanese = 1;
constexpr int tag_game_english = 2;
constexpr int tag_game_japanese = 3;
constexpr int tag_system_english = 4;
constexpr int tag_system_japanese = 5;
constexpr int tag_author_english = 6;
constexpr int tag_author_japanese = 7;
constexpr int tag_date = 8;
constexpr int tag_ripper = 9;
constexpr int tag_notes = 10;

}  // namespace register_logs::vgm
