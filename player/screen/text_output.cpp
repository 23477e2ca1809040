// The three string writers: mixed, single-byte only and double-byte only.
#include "player/files/text_scan.h"
#include "player/screen/text_cells.h"

// A lead byte right before the terminator has no second half: it is not drawn.
void put_text(int16 x, int16 y, const char* text, const char* letters)
{
    const std::uint8_t attribute = parse_text_attribute(letters);
    std::uint16_t offset = text_cell_offset(x, y);
    const auto* byte = reinterpret_cast<const std::uint8_t*>(text);
    while (*byte != 0) {
        if (is_shift_jis_lead(*byte)) {
            if (byte[1] == 0)
                return;
            offset = write_double_byte_cells(offset, byte[0], byte[1], attribute);
            byte += 2;
        } else {
            write_text_cell(offset, *byte, attribute);
            offset = static_cast<std::uint16_t>(offset + text_cell_bytes);
            byte += 1;
        }
    }
}

void put_ascii_text(int16 x, int16 y, const char* text, const char* letters)
{
    const std::uint8_t attribute = parse_text_attribute(letters);
    std::uint16_t offset = text_cell_offset(x, y);
    for (const auto* byte = reinterpret_cast<const std::uint8_t*>(text); *byte != 0; ++byte) {
        write_text_cell(offset, *byte, attribute);
        offset = static_cast<std::uint16_t>(offset + text_cell_bytes);
    }
}

// An odd last byte has no second half: it is not drawn.
void put_kanji_text(int16 x, int16 y, const char* text, const char* letters)
{
    const std::uint8_t attribute = parse_text_attribute(letters);
    std::uint16_t offset = text_cell_offset(x, y);
    for (const auto* byte = reinterpret_cast<const std::uint8_t*>(text); byte[0] != 0 && byte[1] != 0; byte += 2)
        offset = write_double_byte_cells(offset, byte[0], byte[1], attribute);
}
