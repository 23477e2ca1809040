// The VGM header: version, where the commands lie, the loop, and the OPN family chips it uses.
#include "host/register_logs/vgm_commands.h"
#include "host/register_logs/vgm_format.h"
#include "host/register_logs/vgm_layout.h"

#include <cmath>

namespace register_logs {

namespace {

class VgmHeader {
public:
    explicit VgmHeader(const LogBytes& bytes) : bytes_(bytes) { }
    uint32_t version() const { return bytes_.le32(vgm::version_field); }
    size_t data_start() const
    {
        uint32_t offset = version() >= vgm::version_150 ? bytes_.le32(vgm::data_field) : 0;
        return offset != 0 ? vgm::data_field + offset : vgm::early_header_bytes;
    }
    // A header field; the bytes the commands overlap read as zero.
    uint32_t field(size_t offset) const { return offset + 4 <= data_start() ? bytes_.le32(offset) : 0; }
    size_t relative(size_t offset) const { return field(offset) != 0 ? offset + field(offset) : 0; }
    uint32_t second_clock(uint8_t chip_id, uint32_t first_clock) const;
    double gain() const;

private:
    const LogBytes& bytes_;
};

uint32_t VgmHeader::second_clock(uint8_t chip_id, uint32_t first_clock) const
{
    size_t extra = version() >= vgm::version_170 ? relative(vgm::extra_header_field) : 0;
    uint32_t list_offset = extra != 0 ? bytes_.le32(extra + vgm::extra_header_clock_list_field) : 0;
    if (list_offset == 0)
        return first_clock;
    size_t list = extra + vgm::extra_header_clock_list_field + list_offset;
    int entries = bytes_.byte(list);
    for (int entry = 0; entry < entries; ++entry) {
        size_t at = list + 1 + entry * vgm::clock_entry_bytes;
        if (!bytes_.holds(at, vgm::clock_entry_bytes))
            break;
        uint32_t clock = bytes_.le32(at + 1) & vgm::clock_bits;
        if (bytes_.byte(at) == chip_id && clock != 0)
            return clock;
    }
    return first_clock;
}

double VgmHeader::gain() const
{
    int modifier = static_cast<int>(field(vgm::volume_modifier_field) & 0xFF);
    if (modifier > vgm::volume_modifier_top)
        modifier -= 0x100;
    if (modifier == vgm::volume_modifier_floor)
        --modifier;
    return std::pow(2.0, modifier / vgm::volume_modifier_per_doubling);
}

// The first chip of a type, and the second when the clock has the dual-chip bit.
void add_chips(LogLayout& layout, const VgmHeader& header, size_t field, opn::ChipType type, uint8_t chip_id,
               int* slot_pair)
{
    uint32_t clock = header.field(field);
    if ((clock & vgm::clock_bits) == 0)
        return;
    slot_pair[0] = static_cast<int>(layout.chips.size());
    layout.chips.push_back(LogChip{type, clock & vgm::clock_bits});
    if (clock & vgm::dual_chip_bit) {
        slot_pair[1] = static_cast<int>(layout.chips.size());
        layout.chips.push_back(LogChip{type, header.second_clock(chip_id, clock & vgm::clock_bits)});
    }
}

}  // namespace

LogRead read_vgm(std::string bytes)
{
    LogRead read;
    if (bytes.size() < vgm::early_header_bytes || bytes.compare(0, vgm::magic_bytes, vgm::magic) != 0)
        return read;
    auto format = std::make_unique<VgmCommands>(std::move(bytes));
    const LogBytes& log = format->bytes();
    VgmHeader header(log);
    if (header.version() < vgm::version_151)
        return read;
    LogLayout layout;
    VgmChipSlots& slots = format->slots();
    add_chips(layout, header, vgm::ym2203_clock_field, opn::ChipType::ym2203, vgm::chip_number_ym2203, slots.ym2203);
    add_chips(layout, header, vgm::ym2608_clock_field, opn::ChipType::ym2608, vgm::chip_number_ym2608, slots.ym2608);
    if (layout.chips.empty())
        return read;
    read.result = ReadResult::damaged;
    for (const LogChip& chip : layout.chips)
        if (!playable_clock(chip.clock))
            return read;
    layout.units_per_second = vgm::samples_per_second;
    layout.data_start = header.data_start();
    size_t declared_end = header.relative(vgm::end_of_file_field);
    layout.data_end = declared_end > layout.data_start && declared_end < log.size() ? declared_end : log.size();
    if (layout.data_start >= layout.data_end)
        return read;
    size_t loop = header.relative(vgm::loop_field);
    if (loop >= layout.data_start && loop < layout.data_end)
        layout.loop_start = loop;
    size_t tag = header.relative(vgm::tag_field);
    if (tag != 0)
        read_vgm_tag(log, tag, layout);
    layout.gain = header.gain();
    format->set_layout(std::move(layout), header.version());
    read.result = ReadResult::ok;
    read.format = std::move(format);
    return read;
}

}  // namespace register_logs
