// The VGM header: version, where the commands lie, the loop, and the OPN family chips it uses.
#include "host/register_logs/vgm_format.h"
#include "host/register_logs/vgm_commands.h"

#include <cmath>

namespace register_logs {

namespace {

// Header fields (byte offsets); offsets stored in the header count from their own field.
constexpr size_t vgm_end_of_file = 0x04;
constexpr size_t vgm_version = 0x08;
constexpr size_t vgm_tag_offset = 0x14;
constexpr size_t vgm_loop_offset = 0x1C;
constexpr size_t vgm_data_offset = 0x34;
constexpr size_t vgm_ym2203_clock = 0x44;
constexpr size_t vgm_ym2608_clock = 0x48;
constexpr size_t vgm_volume_modifier = 0x7C;
constexpr size_t vgm_extra_header_offset = 0xBC;
constexpr size_t extra_header_clock_list = 0x04;
constexpr size_t clock_entry_bytes = 5;
constexpr uint8_t chip_id_ym2203 = 6;  // chip numbers of the extra header follow the header's clock order
constexpr uint8_t chip_id_ym2608 = 7;
constexpr size_t early_data_start = 0x40;
constexpr uint32_t version_with_data_offset = 0x150;
constexpr uint32_t version_with_opn_chips = 0x151;
constexpr uint32_t version_with_extra_header = 0x170;
constexpr uint32_t clock_bits = 0x3FFFFFFF;
constexpr uint32_t dual_chip_bit = 0x40000000;
constexpr int volume_modifier_top = 0xC0;       // 0..C0h count up, C1h..FFh are -63..-1
constexpr int volume_modifier_floor = -63;      // taken as -64 so that a quarter is reachable
constexpr double volume_modifier_per_doubling = 32.0;

class VgmHeader {
public:
    explicit VgmHeader(const LogBytes& bytes) : bytes_(bytes) {}
    uint32_t version() const { return bytes_.le32(vgm_version); }
    size_t data_start() const
    {
        uint32_t offset = version() >= version_with_data_offset ? bytes_.le32(vgm_data_offset) : 0;
        return offset != 0 ? vgm_data_offset + offset : early_data_start;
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
    size_t extra = version() >= version_with_extra_header ? relative(vgm_extra_header_offset) : 0;
    uint32_t list_offset = extra != 0 ? bytes_.le32(extra + extra_header_clock_list) : 0;
    if (list_offset == 0) return first_clock;
    size_t list = extra + extra_header_clock_list + list_offset;
    int entries = bytes_.byte(list);
    for (int entry = 0; entry < entries; ++entry) {
        size_t at = list + 1 + entry * clock_entry_bytes;
        if (!bytes_.holds(at, clock_entry_bytes)) break;
        uint32_t clock = bytes_.le32(at + 1) & clock_bits;
        if (bytes_.byte(at) == chip_id && clock != 0) return clock;
    }
    return first_clock;
}

double VgmHeader::gain() const
{
    int modifier = static_cast<int>(field(vgm_volume_modifier) & 0xFF);
    if (modifier > volume_modifier_top) modifier -= 0x100;
    if (modifier == volume_modifier_floor) --modifier;
    return std::pow(2.0, modifier / volume_modifier_per_doubling);
}

// The first chip of a type, and the second when the clock has the dual-chip bit.
void add_chips(LogLayout& layout, const VgmHeader& header, size_t field, opn::ChipType type, uint8_t chip_id,
               int* slot_pair)
{
    uint32_t clock = header.field(field);
    if ((clock & clock_bits) == 0) return;
    slot_pair[0] = static_cast<int>(layout.chips.size());
    layout.chips.push_back(LogChip{type, clock & clock_bits});
    if (clock & dual_chip_bit) {
        slot_pair[1] = static_cast<int>(layout.chips.size());
        layout.chips.push_back(LogChip{type, header.second_clock(chip_id, clock & clock_bits)});
    }
}

}  // namespace

VgmRead read_vgm(std::string bytes)
{
    VgmRead read;
    if (bytes.size() < early_data_start || bytes.compare(0, 4, "Vgm ") != 0) return read;
    auto format = std::make_unique<VgmCommands>(std::move(bytes));
    const LogBytes& log = format->bytes();
    VgmHeader header(log);
    if (header.version() < version_with_opn_chips) return read;
    LogLayout layout;
    VgmChipSlots& slots = format->slots();
    add_chips(layout, header, vgm_ym2203_clock, opn::ChipType::ym2203, chip_id_ym2203, slots.ym2203);
    add_chips(layout, header, vgm_ym2608_clock, opn::ChipType::ym2608, chip_id_ym2608, slots.ym2608);
    if (layout.chips.empty()) return read;
    read.result = ReadResult::damaged;
    for (const LogChip& chip : layout.chips)
        if (!playable_clock(chip.clock)) return read;
    layout.units_per_second = vgm_samples_per_second;
    layout.data_start = header.data_start();
    size_t declared_end = header.relative(vgm_end_of_file);
    layout.data_end = declared_end > layout.data_start && declared_end < log.size() ? declared_end : log.size();
    if (layout.data_start >= layout.data_end) return read;
    size_t loop = header.relative(vgm_loop_offset);
    if (loop >= layout.data_start && loop < layout.data_end) layout.loop_start = loop;
    size_t tag = header.relative(vgm_tag_offset);
    if (tag != 0) layout.title = vgm_title(log, tag);
    layout.gain = header.gain();
    format->set_layout(std::move(layout), header.version());
    read.result = ReadResult::ok;
    read.format = std::move(format);
    return read;
}

}  // namespace register_logs
