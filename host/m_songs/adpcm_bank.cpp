#include "host/m_songs/adpcm_bank.h"

#include <algorithm>
#include <cstring>

#include "host/opn/opn_chip.h"

namespace m_songs {
namespace {

// The bank's 30-byte identity text; the original loader checks only its first six bytes.
constexpr char bank_mark[] = "ADPCM ";
constexpr size_t checked_mark_bytes = sizeof(bank_mark) - 1;
constexpr size_t mark_bytes = 30;
constexpr size_t table_offset = mark_bytes + 2;                      // after the next free address
constexpr size_t data_offset = 0x420;                                // where the samples start in the file
constexpr size_t unit_bytes = 32;                                    // ADPCM memory counts in 32-byte units
constexpr uint16_t first_data_unit = 0x26;                           // the header fills the memory below
constexpr size_t header_in_memory = mark_bytes + 2 + 4 * 256 + 128;  // with the loader's file name field

uint16_t word_at(std::span<const uint8_t> file, size_t offset)
{
    return static_cast<uint16_t>(file[offset] | (file[offset + 1] << 8));
}

}  // namespace

std::optional<AdpcmBank> read_adpcm_bank(std::span<const uint8_t> file)
{
    if (file.size() < data_offset || std::memcmp(file.data(), bank_mark, checked_mark_bytes) != 0)
        return std::nullopt;
    uint16_t next_free = word_at(file, mark_bytes);
    size_t memory_units = opn::adpcm_memory_bytes / unit_bytes;
    if (next_free < first_data_unit || next_free > memory_units)
        return std::nullopt;
    size_t data_bytes = (next_free - first_data_unit) * unit_bytes;
    if (file.size() < data_offset + data_bytes)
        return std::nullopt;
    AdpcmBank bank;
    for (size_t sample = 0; sample < bank.samples.size(); ++sample) {
        bank.samples[sample].start = word_at(file, table_offset + 4 * sample);
        bank.samples[sample].stop = word_at(file, table_offset + 4 * sample + 2);
    }
    bank.memory.assign(first_data_unit * unit_bytes + data_bytes, 0);
    std::copy_n(file.begin(), std::min(header_in_memory, data_offset), bank.memory.begin());
    std::copy_n(file.begin() + data_offset, data_bytes, bank.memory.begin() + first_data_unit * unit_bytes);
    return bank;
}

}  // namespace m_songs
