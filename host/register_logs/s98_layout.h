// The S98 layout (versions 1 to 3): header fields, device list, dump commands and the tag. The
// reader, the writer and the tests all take it from here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace register_logs::s98 {

constexpr char magic[] = "S98";
constexpr size_t magic_bytes = 3;

// Header fields (byte offsets); offsets stored in them count from the start of the file.
constexpr size_t version_field = 0x03;  // the character '0' to '3'
constexpr size_t timer_numerator_field = 0x04;
constexpr size_t timer_denominator_field = 0x08;  // versions 2 and 3
constexpr size_t compressing_field = 0x0C;
constexpr size_t title_field = 0x10;  // the title (versions 1, 2), the tag (version 3)
constexpr size_t dump_field = 0x14;
constexpr size_t loop_field = 0x18;
constexpr size_t device_count_field = 0x1C;  // version 3
constexpr size_t device_list = 0x20;
constexpr size_t header_bytes = device_list;

// A sync lasts numerator/denominator seconds; 0 in a field means these.
constexpr uint32_t default_numerator = 10;
constexpr uint32_t default_denominator = 1000;

// Device list entries: type, clock, panning and a reserved word.
constexpr size_t device_info_bytes = 16;
constexpr size_t device_type_at = 0x00;
constexpr size_t device_clock_at = 0x04;
constexpr size_t device_panning_at = 0x08;
constexpr uint32_t largest_device_count = 64;
constexpr uint32_t device_none = 0;
constexpr uint32_t device_psg = 1;
constexpr uint32_t device_opn = 2;
constexpr uint32_t device_opn2 = 3;
constexpr uint32_t device_opna = 4;
constexpr uint32_t device_opm = 5;
// Panning of a mono chip: set bits mute. Each SSG channel and FM has a left and a right bit.
constexpr uint32_t panning_all_left = 0x55;
constexpr uint32_t panning_all_right = 0xAA;

// Dump commands: 00h-7Fh write to device (code / 2), port (code & 1), then address and data.
constexpr uint8_t last_device_command = 0x7F;
constexpr uint8_t command_end = 0xFD;
constexpr uint8_t command_n_sync = 0xFE;  // a count of syncs less 2 follows, 7 bits a byte
constexpr uint8_t command_one_sync = 0xFF;
constexpr int n_sync_bias = 2;
constexpr uint8_t continuation_bit = 0x80;
constexpr int value_bits_per_byte = 7;

// The tag of version 3: "[S98]", UTF-8 after a byte-order mark (Shift-JIS without), "key=value"
// lines, ended by a NUL byte. Its key names also name the tags of the other formats.
constexpr char tag_identifier[] = "[S98]";
constexpr char utf8_byte_order_mark[] = "\xEF\xBB\xBF";
constexpr char title_key[] = "title";
constexpr char artist_key[] = "artist";
constexpr char game_key[] = "game";
constexpr char year_key[] = "year";
constexpr char comment_key[] = "comment";
constexpr char system_key[] = "system";
constexpr char dumper_key[] = "s98by";

}  // namespace register_logs::s98
