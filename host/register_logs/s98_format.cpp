#include "host/register_logs/s98_format.h"

#include <algorithm>

#include "host/common/wide_unsigned.h"
#include "host/register_logs/s98_layout.h"

namespace register_logs {

using namespace s98;

namespace {

// Bits of a sync count beyond this shift would be lost.
constexpr int largest_sync_shift = 56;
// A single wait longer than this (about 194 days) is taken as this long.
constexpr uint64_t longest_wait_seconds = uint64_t{1} << 24;

class S98Format : public LogFormat {
public:
    explicit S98Format(std::string bytes) : bytes_(std::move(bytes)) { }
    bool read_header();
    LogCommand read_command(size_t position) const override;

private:
    bool read_devices(uint8_t version, size_t& header_end);
    void add_device(uint32_t type, uint32_t clock, uint32_t panning);
    LogCommand sync_command(uint64_t syncs, size_t length) const;

    LogBytes bytes_;
    std::vector<int> chip_of_device_;  // index into the layout's chips, or -1 for a device not played
    uint64_t sync_units_ = 0;
};

void S98Format::add_device(uint32_t type, uint32_t clock, uint32_t panning)
{
    if (type != device_opn && type != device_opna) {
        chip_of_device_.push_back(-1);
        return;
    }
    LogChip chip;
    chip.type = type == device_opn ? opn::ChipType::ym2203 : opn::ChipType::ym2608;
    uint32_t default_clock = type == device_opn ? opn::ym2203_default_clock : opn::ym2608_default_clock;
    chip.clock = clock != 0 ? clock : default_clock;
    if (type == device_opn) {
        chip.left_muted = (panning & panning_all_left) == panning_all_left;
        chip.right_muted = (panning & panning_all_right) == panning_all_right;
    }
    chip_of_device_.push_back(static_cast<int>(layout_.chips.size()));
    layout_.chips.push_back(chip);
}

bool S98Format::read_devices(uint8_t version, size_t& header_end)
{
    header_end = device_list;
    if (version == '3') {
        uint32_t count = bytes_.le32(device_count_field);
        if (count > largest_device_count || !bytes_.holds(device_list, count * device_info_bytes))
            return false;
        for (uint32_t device = 0; device < count; ++device) {
            size_t info = device_list + device * device_info_bytes;
            add_device(bytes_.le32(info + device_type_at), bytes_.le32(info + device_clock_at),
                       bytes_.le32(info + device_panning_at));
        }
        header_end += count * device_info_bytes;
    } else if (version == '2') {
        // The list ends at a type 0 entry, and never runs into the dump.
        size_t dump = bytes_.le32(dump_field);
        for (size_t info = device_list; chip_of_device_.size() < largest_device_count; info += device_info_bytes) {
            if (info + device_info_bytes > dump || !bytes_.holds(info, device_info_bytes))
                break;
            uint32_t type = bytes_.le32(info + device_type_at);
            if (type == device_none)
                break;
            add_device(type, bytes_.le32(info + device_clock_at), 0);
            header_end = info + device_info_bytes;
        }
    }
    // No device named: the one OPNA of the first version.
    if (chip_of_device_.empty())
        add_device(device_opna, opn::ym2608_default_clock, 0);
    return true;
}

bool S98Format::read_header()
{
    uint8_t version = bytes_.byte(version_field);
    bool early = version == '0' || version == '1' || version == '2';
    if (early && bytes_.le32(compressing_field) != 0)
        return false;  // a packed dump, never used in practice
    size_t header_end = 0;
    if (!read_devices(version, header_end))
        return false;
    if (std::none_of(chip_of_device_.begin(), chip_of_device_.end(), [](int chip) { return chip >= 0; }))
        return false;
    for (const LogChip& chip : layout_.chips)
        if (!playable_clock(chip.clock))
            return false;
    uint32_t numerator = bytes_.le32(timer_numerator_field);
    uint32_t denominator = version == '2' || version == '3' ? bytes_.le32(timer_denominator_field) : 0;
    sync_units_ = numerator != 0 ? numerator : default_numerator;
    layout_.units_per_second = denominator != 0 ? denominator : default_denominator;
    size_t dump = bytes_.le32(dump_field);
    if (dump < header_end || dump >= bytes_.size())
        return false;
    layout_.data_start = dump;
    layout_.data_end = bytes_.size();
    size_t loop = bytes_.le32(loop_field);
    if (loop != 0 && loop >= dump && loop < bytes_.size())
        layout_.loop_start = loop;
    size_t title = bytes_.le32(title_field);
    if (title != 0)
        read_s98_tag(bytes_, title, version == '3', layout_);
    return true;
}

LogCommand S98Format::sync_command(uint64_t syncs, size_t length) const
{
    LogCommand command;
    command.kind = LogCommand::Kind::wait;
    command.length = length;
    wide_unsigned units = static_cast<wide_unsigned>(syncs) * sync_units_;
    wide_unsigned longest = static_cast<wide_unsigned>(longest_wait_seconds) * layout_.units_per_second;
    command.wait_units = static_cast<uint64_t>(std::min(units, longest));
    return command;
}

LogCommand S98Format::read_command(size_t position) const
{
    LogCommand command;
    uint8_t code = bytes_.byte(position);
    if (code <= last_device_command) {
        if (!bytes_.holds(position, 3))
            return command;
        command.length = 3;
        size_t device = code >> 1;
        int chip = device < chip_of_device_.size() ? chip_of_device_[device] : -1;
        command.kind = LogCommand::Kind::skip;
        if (chip < 0)
            return command;
        command.port = code & 1;
        if (command.port == 1 && layout_.chips[chip].type == opn::ChipType::ym2203)
            return command;
        command.kind = LogCommand::Kind::write;
        command.chip = chip;
        command.address = bytes_.byte(position + 1);
        command.data = bytes_.byte(position + 2);
        return command;
    }
    if (code == command_one_sync)
        return sync_command(1, 1);
    if (code == command_end) {
        command.kind = LogCommand::Kind::end;
        command.length = 1;
        return command;
    }
    if (code != command_n_sync)
        return command;
    uint64_t value = 0;
    size_t at = position + 1;
    for (int shift = 0;; shift += value_bits_per_byte, ++at) {
        if (at >= layout_.data_end)
            return command;
        uint8_t piece = bytes_.byte(at);
        // Bits beyond 63 would be lost: such a count waits the longest wait anyway.
        if (shift <= largest_sync_shift)
            value |= static_cast<uint64_t>(piece & ~continuation_bit) << shift;
        else
            value = UINT64_MAX >> 1;
        if ((piece & continuation_bit) == 0)
            break;
    }
    return sync_command(value + n_sync_bias, at + 1 - position);
}

}  // namespace

LogRead read_s98(std::string bytes)
{
    LogRead read;
    if (bytes.size() < header_bytes || bytes.compare(0, magic_bytes, magic) != 0)
        return read;
    uint8_t version = static_cast<uint8_t>(bytes[version_field]);
    if (version < '0' || version > '3')
        return read;
    auto format = std::make_unique<S98Format>(std::move(bytes));
    if (!format->read_header()) {
        read.result = ReadResult::damaged;
        return read;
    }
    read.result = ReadResult::ok;
    read.format = std::move(format);
    return read;
}

}  // namespace register_logs
