// The OPNA's rhythm section: six ADPCM-A drums from the rhythm ROM, each with its level and pan
// under one total level.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/opn/adpcm_a.h"
#include "host/opn/opn_chip.h"

namespace opn {

constexpr int rhythm_instruments = 6;  // bass drum, snare, top cymbal, hi-hat, tom, rim shot

// Where each drum lies in the rhythm ROM, in bytes (two samples a byte, the high nibble first).
struct RhythmRange {
    uint16_t first;
    uint16_t last;
};
constexpr std::array<RhythmRange, rhythm_instruments> rhythm_rom_ranges = {{
    {0x0000, 0x01BF},  // bass drum
    {0x01C0, 0x043F},  // snare drum
    {0x0440, 0x1B7F},  // top cymbal
    {0x1B80, 0x1CFF},  // hi-hat
    {0x1D00, 0x1F7F},  // tom
    {0x1F80, 0x1FFF},  // rim shot
}};

// Output samples each drum holds one of its samples for: the rhythm section's clock is the
// master clock over 432, and the tom and rim shot play at half of it (docs/opn-chips.md).
constexpr std::array<int, rhythm_instruments> rhythm_sample_dividers = {3, 3, 3, 3, 6, 6};
// The slowest drum's divider: every drum's steps fall on a count of this many output samples.
constexpr int rhythm_divider_cycle = 6;

class Rhythm {
public:
    Rhythm();
    void write(uint8_t address, uint8_t data);
    void load_rom(std::span<const uint8_t> rom);
    // One drum from a recording at `recording_rate` instead of the ROM, resampled to its play rate.
    void load_recording(int index, std::span<const int16_t> recording, double recording_rate, double chip_rate);
    void render(int32_t& left, int32_t& right);

private:
    struct Instrument {
        bool playing = false;
        uint32_t nibble_address = 0;
        uint32_t nibble_end = 0;
        AdpcmADecoder decoder;
        std::vector<int16_t> recording;  // 12-bit values at the play rate; empty: the ROM plays
        size_t recording_at = 0;
        bool just_keyed = false;  // keyed on before this sample: its first step is the next one
        uint8_t level = 0;        // 5 bits, 31 loudest
        bool left = false;
        bool right = false;
        int32_t output = 0;
    };
    void key_on(int index);
    void step(Instrument& instrument);
    void refresh_gains();

    std::array<uint8_t, rhythm_rom_bytes> rom_{};
    std::array<Instrument, rhythm_instruments> instruments_{};
    std::array<int32_t, rhythm_instruments> gains_{};
    uint8_t total_level_ = 0;  // 6 bits, 63 loudest
    int divider_ = 0;          // counts 0 to rhythm_divider_cycle - 1
};

// Our own drum image, built at build time in the real ROM's layout.
extern const std::array<uint8_t, rhythm_rom_bytes> built_in_rhythm_rom;

}  // namespace opn
