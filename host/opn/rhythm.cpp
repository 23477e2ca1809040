#include "host/opn/rhythm.h"

#include <algorithm>
#include <cmath>

#include "host/opn/drum_recording.h"
#include "host/opn/register_map.h"

namespace opn {
namespace {

constexpr int instrument_level_top = 31;
constexpr int total_level_top = 63;
constexpr double decibels_per_level = 0.75;
constexpr int gain_bits = 12;  // gain 1.0 = 4096
// The 12-bit drum value at full level against the operators' 14-bit scale.
constexpr int32_t output_scale = 15;

int32_t gain_for(int attenuation_steps)
{
    return static_cast<int32_t>(
        std::lround(std::pow(10.0, -attenuation_steps * decibels_per_level / 20) * (1 << gain_bits)));
}

}  // namespace

Rhythm::Rhythm()
{
    rom_ = built_in_rhythm_rom;
    refresh_gains();
}

void Rhythm::load_rom(std::span<const uint8_t> rom)
{
    if (rom.size() != rom_.size())
        return;
    std::copy(rom.begin(), rom.end(), rom_.begin());
}

void Rhythm::load_recording(int index, std::span<const int16_t> recording, double recording_rate, double chip_rate)
{
    if (index < 0 || index >= rhythm_instruments)
        return;
    Instrument& instrument = instruments_[index];
    instrument.playing = false;
    instrument.recording = drum_values_at(recording, recording_rate, chip_rate / rhythm_sample_dividers[index]);
}

void Rhythm::write(uint8_t address, uint8_t data)
{
    if (address == reg::rhythm_key) {
        unsigned struck = reg::rhythm_key_instruments.get(data);
        for (int i = 0; i < rhythm_instruments; ++i) {
            if (!(struck >> i & 1))
                continue;
            if (data & reg::rhythm_key_dump)
                instruments_[i].playing = false;
            else
                key_on(i);
        }
    } else if (address == reg::rhythm_total_level) {
        total_level_ = reg::rhythm_total_level_bits.get(data);
        refresh_gains();
    } else if (address >= reg::rhythm_instrument_first && address <= reg::rhythm_instrument_last) {
        Instrument& instrument = instruments_[address - reg::rhythm_instrument_first];
        instrument.level = reg::rhythm_instrument_level.get(data);
        instrument.left = data & reg::rhythm_left;
        instrument.right = data & reg::rhythm_right;
        refresh_gains();
    }
}

void Rhythm::refresh_gains()
{
    for (int i = 0; i < rhythm_instruments; ++i)
        gains_[i] = gain_for((total_level_top - total_level_) + (instrument_level_top - instruments_[i].level));
}

void Rhythm::key_on(int index)
{
    Instrument& instrument = instruments_[index];
    instrument.playing = true;
    instrument.nibble_address = uint32_t{rhythm_rom_ranges[index].first} * 2;
    instrument.nibble_end = (uint32_t{rhythm_rom_ranges[index].last} + 1) * 2;
    instrument.decoder = {};
    instrument.recording_at = 0;
    instrument.output = 0;
    instrument.just_keyed = true;
}

void Rhythm::step(Instrument& instrument)
{
    if (!instrument.recording.empty()) {
        if (instrument.recording_at >= instrument.recording.size()) {
            instrument.playing = false;
            instrument.output = 0;
            return;
        }
        instrument.output = instrument.recording[instrument.recording_at++];
        return;
    }
    if (instrument.nibble_address >= instrument.nibble_end) {
        instrument.playing = false;
        instrument.output = 0;
        return;
    }
    uint8_t byte = rom_[instrument.nibble_address >> 1];
    int nibble = instrument.nibble_address & 1 ? byte & 0x0F : byte >> 4;
    ++instrument.nibble_address;
    instrument.output = adpcm_a_decode(instrument.decoder, nibble);
}

void Rhythm::render(int32_t& left, int32_t& right)
{
    divider_ = (divider_ + 1) % rhythm_divider_cycle;
    for (int i = 0; i < rhythm_instruments; ++i) {
        Instrument& instrument = instruments_[i];
        if (!instrument.playing)
            continue;
        // As measured, a drum's first sample comes on the count's first step after the sample
        // of its key-on, never in that sample itself.
        if (divider_ % rhythm_sample_dividers[i] == 0 && !instrument.just_keyed)
            step(instrument);
        instrument.just_keyed = false;
        int32_t value = (instrument.output * gains_[i] * output_scale) >> gain_bits;
        if (instrument.left)
            left += value;
        if (instrument.right)
            right += value;
    }
}

}  // namespace opn
