/*
 * Builds the list of port-1 writes that loads bytes into the ADPCM-B memory; it sends nothing
 * itself. AdpcmRegisters shadows the registers as the song's writes are passed to note, and the
 * list ends by writing those shadowed values back. The shadow must therefore be up to date before
 * the list is built, and building it leaves the shadow unchanged.
 */
#include "host/music_driver/adpcm_upload.h"

#include <algorithm>

#include "host/opn/register_map.h"

namespace {

namespace reg = opn::reg;

constexpr uint8_t control1_memory_write = reg::adpcm_record | reg::adpcm_external_memory;
constexpr uint8_t power_on_limit = 0xFF;  // both limit bytes

// Registers the upload sets, given back afterwards in this order (control 1 last, without
// start or reset, so nothing starts playing).
constexpr uint8_t restored[] = {reg::adpcm_control2,   reg::adpcm_start_low,   reg::adpcm_start_high,
                                reg::adpcm_stop_low,   reg::adpcm_stop_high,   reg::adpcm_limit_low,
                                reg::adpcm_limit_high, reg::adpcm_flag_control};

// Relies on the high register following the low one; unit 1234h goes out as 34h, then 12h.
void unit_pair(std::vector<AdpcmWrite>& writes, uint8_t low_register, uint32_t unit)
{
    writes.push_back({low_register, static_cast<uint8_t>(unit & 0xFF)});
    writes.push_back({static_cast<uint8_t>(low_register + 1), static_cast<uint8_t>(unit >> 8)});
}

}  // namespace

AdpcmRegisters::AdpcmRegisters()
{
    std::fill(std::begin(values_), std::end(values_), 0);
    values_[reg::adpcm_limit_low] = power_on_limit;
    values_[reg::adpcm_limit_high] = power_on_limit;
}

void AdpcmRegisters::note(uint8_t address, uint8_t data)
{
    // The table ends at 10h; a higher address is ignored rather than written past its end.
    if (address < sizeof values_)
        values_[address] = data;
}

std::vector<AdpcmWrite> adpcm_upload_writes(const AdpcmRegisters& song, size_t offset, std::span<const uint8_t> bytes)
{
    std::vector<AdpcmWrite> writes;
    if (bytes.empty())
        return writes;
    auto first_unit = static_cast<uint32_t>(offset / adpcm_upload_alignment);
    // The stop unit is inclusive, hence the minus 1: 100 bytes at offset 64 end at byte 163, so
    // the units run from 2 to 5.
    auto last_unit = static_cast<uint32_t>((offset + bytes.size() - 1) / adpcm_upload_alignment);
    writes.push_back({reg::adpcm_flag_control, reg::adpcm_flag_reset});
    writes.push_back({reg::adpcm_control1, reg::adpcm_reset});
    writes.push_back({reg::adpcm_control1, control1_memory_write});
    writes.push_back({reg::adpcm_control2, reg::adpcm_eight_bit_memory});
    unit_pair(writes, reg::adpcm_start_low, first_unit);
    unit_pair(writes, reg::adpcm_stop_low, last_unit);
    // The limit is opened fully so that the song's own limit does not cut into the upload.
    unit_pair(writes, reg::adpcm_limit_low, 0xFFFF);
    for (uint8_t byte : bytes)
        writes.push_back({reg::adpcm_data, byte});
    // Leaves memory-write mode before the song's addresses go back.
    writes.push_back({reg::adpcm_control1, 0});
    for (uint8_t address : restored)
        writes.push_back({address, song.value(address)});
    uint8_t control1 = song.value(reg::adpcm_control1) & ~(reg::adpcm_start | reg::adpcm_reset);
    writes.push_back({reg::adpcm_control1, control1});
    return writes;
}
