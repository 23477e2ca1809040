/*
 * Turns the bytes of a PVI bank into voices in two passes. read_pvi_bank copies the sample data
 * and keeps the table entries that have room in it, and pvi_voices decodes the entries that were
 * kept. The second pass slices the data without checking ranges again, so it relies on the bounds
 * set by the first.
 */
#include "host/pcm_sources/pvi_bank.h"

#include <algorithm>
#include <string_view>

#include "host/pcm_sources/adpcm_b_decoding.h"

namespace pcm_sources {
namespace {

constexpr std::string_view identity = "PVI2";
constexpr size_t delta_n_offset = 0x08;
constexpr size_t memory_type_offset = 0x0A;
constexpr size_t table_offset = 0x10;
constexpr size_t entry_bytes = 4;

}  // namespace

std::optional<PviBank> read_pvi_bank(std::span<const uint8_t> bytes)
{
    if (bytes.size() < pvi_header_bytes || !std::equal(identity.begin(), identity.end(), bytes.begin()))
        return std::nullopt;
    PviBank bank;
    bank.delta_n = static_cast<uint16_t>(little_endian(bytes, delta_n_offset, 2));
    bank.memory_type = bytes[memory_type_offset];
    auto data = bytes.subspan(pvi_header_bytes);
    bank.data.assign(data.begin(), data.end());
    // Whole units only: 100 bytes of data count as 3 units, and the last 4 bytes belong to none.
    size_t data_units = data.size() / pvi_unit_bytes;
    for (int number = 0; number < bank_voices; ++number) {
        size_t entry = table_offset + entry_bytes * static_cast<size_t>(number);
        PviSample sample{static_cast<uint16_t>(little_endian(bytes, entry, 2)),
                         static_cast<uint16_t>(little_endian(bytes, entry + 2, 2))};
        if (!sample.present())
            continue;
        // Must come before the count below, whose unsigned subtraction would wrap.
        if (sample.stop_unit < sample.start_unit) {
            ++bank.damage.dropped_samples;
            continue;
        }
        // The stop unit is included, so start 4 and stop 6 make 3 units.
        uint64_t units = uint64_t{sample.stop_unit} - sample.start_unit + 1;
        if (!fit_inside(sample.start_unit, units, data_units, bank.damage))
            continue;
        // The count may have been cut, so the last unit is worked out anew: 3 units from 10 end at
        // 12.
        sample.stop_unit = static_cast<uint16_t>(sample.start_unit + units - 1);
        bank.samples[static_cast<size_t>(number)] = sample;
    }
    return bank;
}

PcmVoiceBank pvi_voices(const PviBank& bank)
{
    PcmVoiceBank voices;
    // Half the 16 kHz delta-N, 24DDh, gives 8000 Hz.
    uint32_t rate = static_cast<uint32_t>(uint64_t{default_sample_rate} * bank.delta_n / pvi_sixteen_khz);
    for (size_t number = 0; number < bank.samples.size(); ++number) {
        const PviSample& sample = bank.samples[number];
        if (!sample.present())
            continue;
        size_t first = size_t{sample.start_unit} * pvi_unit_bytes;
        size_t bytes = (size_t{sample.stop_unit} - sample.start_unit + 1) * pvi_unit_bytes;
        PcmVoice& voice = voices.voices[number];
        voice.frames = decode_adpcm_b(std::span(bank.data).subspan(first, bytes));
        // A delta-N of 0 or 1 rounds down to a rate of 0, which is replaced by the default.
        voice.rate = rate != 0 ? rate : default_sample_rate;
        voice.frames_per_byte = 2;
    }
    return voices;
}

}  // namespace pcm_sources
