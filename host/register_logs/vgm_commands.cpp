/*
 * Decodes one VGM command at a given position into its kind, its length and what it carries.
 * Writes for the YM2203 and YM2608 are tried first and go through the slots to a chip index of the
 * layout; waits, the end command and data blocks come next, and the remaining codes are only
 * measured so that the reader can step over them. The slots, layout and version must be set before
 * commands are read, since the chip numbers, the end of the data and some lengths depend on them.
 */
#include "host/register_logs/vgm_commands.h"

#include "host/register_logs/vgm_layout.h"

namespace register_logs {

using namespace vgm;

LogCommand VgmCommands::chip_write(size_t position, int chip, int port) const
{
    LogCommand command;
    if (!bytes_.holds(position, 3) || position + 3 > layout_.data_end)
        return command;
    command.length = 3;
    command.kind = LogCommand::Kind::skip;
    // A write to a chip the layout lacks keeps its length of 3, so reading goes on behind it.
    if (chip < 0)
        return command;
    command.kind = LogCommand::Kind::write;
    command.chip = chip;
    command.port = port;
    command.address = bytes_.byte(position + 1);
    command.data = bytes_.byte(position + 2);
    return command;
}

LogCommand VgmCommands::data_block(size_t position) const
{
    LogCommand command;
    if (bytes_.byte(position + 1) != data_block_second_byte)
        return command;
    // The size word holds two things: 80000108h is a block of 108h bytes for the second chip, so
    // the command is 7 + 264 = 271 bytes long and carries 256 bytes of memory.
    uint32_t size_word = bytes_.le32(position + block_size_at);
    size_t size = size_word & block_size_bits;
    size_t body = position + block_header_bytes;
    // The body is checked first so that the subtraction cannot wrap; a size near the 31-bit limit
    // is then compared without adding it to a position.
    if (body > layout_.data_end || size > layout_.data_end - body)
        return command;
    command.length = block_header_bytes + size;
    command.kind = LogCommand::Kind::skip;
    int chip = slots_.ym2608[(size_word & block_second_chip_bit) ? 1 : 0];
    // Length and kind are already set, so blocks of other types or for an absent chip are skipped
    // whole. The size test keeps the subtraction below from wrapping.
    if (bytes_.byte(position + block_type_at) != block_type_ym2608_adpcm || chip < 0 ||
        size < memory_block_header_bytes)
        return command;
    command.kind = LogCommand::Kind::memory;
    command.chip = chip;
    command.memory_offset = bytes_.le32(body + memory_block_start_at);
    command.memory = bytes_.span(body + memory_block_header_bytes, size - memory_block_header_bytes);
    return command;
}

// Bytes of a command for a chip not played here, by its code's range; 0 for a code that means nothing.
size_t VgmCommands::skipped_length(uint8_t code) const
{
    struct CodeRange {
        uint8_t first, last;
        size_t length;
    };
    // clang-format off
    static constexpr CodeRange ranges[] = {
        {0x30, 0x3F, 2},  // second SN76489
        {0x40, 0x4E, 3},  // reserved, two operands (one before 1.60)
        {0x4F, 0x50, 2},  // SN76489
        {0x51, 0x5F, 3},  // the other Yamaha chips
        {0x64, 0x64, 4},  // frame wait override
        {0x68, 0x68, 12}, // PCM RAM write
        {0x90, 0x91, 5},  // DAC stream setup and data
        {0x92, 0x92, 6},  // DAC stream frequency
        {0x93, 0x93, 11}, // DAC stream start
        {0x94, 0x94, 2},  // DAC stream stop
        {0x95, 0x95, 5},  // DAC stream fast start
        {0xA0, 0xBF, 3},  // second Yamaha chips, other chips with register and value
        {0xC0, 0xDF, 4},  // memory writes and port writes of other chips
        {0xE0, 0xFF, 5},  // seek, C352 and reserved
    };
    // clang-format on
    constexpr uint8_t reserved_two_operands = 0x40;
    // The ranges do not overlap, so their order does not matter; codes in the gaps, such as 60h or
    // 69h, end at the 0 below.
    for (const CodeRange& range : ranges) {
        if (code < range.first || code > range.last)
            continue;
        if (range.first == reserved_two_operands && version_ < version_160)
            return 2;
        return range.length;
    }
    return 0;
}

LogCommand VgmCommands::read_command(size_t position) const
{
    uint8_t code = bytes_.byte(position);
    // Tested before the table of skipped codes, whose ranges 51h-5Fh and A0h-BFh also cover these
    // writes.
    for (int second = 0; second < 2; ++second) {
        uint8_t offset = second ? second_chip_offset : 0;
        if (code == command_ym2203 + offset)
            return chip_write(position, slots_.ym2203[second], 0);
        if (code == command_ym2608_port0 + offset)
            return chip_write(position, slots_.ym2608[second], 0);
        if (code == command_ym2608_port1 + offset)
            return chip_write(position, slots_.ym2608[second], 1);
    }
    // Starts as a one-byte wait, which the short forms only give a length of time: 73h waits 4
    // samples, 83h waits 3 and 80h none.
    LogCommand command;
    command.kind = LogCommand::Kind::wait;
    command.length = 1;
    if (code == command_wait_frame_ntsc)
        command.wait_units = ntsc_frame_samples;
    else if (code == command_wait_frame_pal)
        command.wait_units = pal_frame_samples;
    else if (code >= first_short_wait && code < first_wait_after_dac)
        command.wait_units = (code & 0x0F) + 1;
    else if (code >= first_wait_after_dac && code <= first_wait_after_dac + 0x0F)
        command.wait_units = code & 0x0F;
    else if (code == command_wait) {
        command.length = 3;
        command.wait_units = bytes_.le16(position + 1);
    } else if (code == command_end) {
        command.kind = LogCommand::Kind::end;
    } else if (code == command_data_block) {
        return data_block(position);
    } else {
        command.kind = LogCommand::Kind::skip;
        command.length = skipped_length(code);
        if (command.length == 0)
            command.kind = LogCommand::Kind::damaged;
    }
    // Catches a command whose operands run past the end of the data; chip writes and data blocks
    // have returned above after checks of their own.
    if (position + command.length > layout_.data_end)
        command.kind = LogCommand::Kind::damaged;
    return command;
}

}  // namespace register_logs
