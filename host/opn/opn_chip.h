// The OPN family of FM sound chips (YM2203 OPN, YM2608 OPNA) as the music driver plays them:
// registers in, stereo samples at the chip's own rate out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace opn {

enum class ChipType { ym2203, ym2608 };

constexpr uint32_t ym2203_default_clock = 3993600;
constexpr uint32_t ym2608_default_clock = 7987200;
constexpr size_t rhythm_rom_bytes = 8 * 1024;
constexpr size_t adpcm_memory_bytes = 256 * 1024;
// With 8-bit memory the ADPCM-B's start, stop and limit count in units of this many bytes.
constexpr uint32_t adpcm_unit_bytes = 32;

// A chip's output rate, exactly: its master clock over the clocks one sample takes.
struct SampleRate {
    uint32_t clock = 1;
    uint32_t clocks_per_sample = 1;
    double hertz() const { return static_cast<double>(clock) / clocks_per_sample; }
    bool operator==(const SampleRate&) const = default;
};

class Chip {
public:
    virtual ~Chip() = default;
    // Port 0 is the first register bank (both chips), port 1 the OPNA's second bank.
    virtual void write(int port, uint8_t address, uint8_t data) = 0;
    // The rate render() produces, from the clock and the prescaler registers (2Dh-2Fh).
    virtual SampleRate sample_rate() const = 0;
    // Interleaved left/right frames at sample_rate(), on the scale of a 16-bit DAC word: on the
    // OPNA one FM carrier at full level swings +-4083, one SSG channel at full volume 0 to 8190
    // (the SSG is one-sided, as on the chip), the mix stays within +-57337 but for the SSG's
    // band-limited edges ringing up to a tenth of a step past it; the OPN sounds at half that.
    // The mix never wraps.
    virtual void render(int32_t* stereo, size_t frames) = 0;
    // ADPCM-B memory filled directly (a VGM data block); no effect on the YM2203.
    virtual void write_adpcm_memory(size_t offset, std::span<const uint8_t> bytes) = 0;
    // Replaces the built-in drum image with a user's 8 KB rhythm ROM dump (any other size is
    // left unused: check it first); no effect on the YM2203.
    virtual void load_rhythm_rom(std::span<const uint8_t> rom) = 0;
    // Replaces drum `drum` (0-5: bass drum, snare, top cymbal, hi-hat, tom, rim shot) with a
    // recording of it (a user's WAV: 16-bit mono at `recording_rate`), resampled to the rate that
    // drum plays at and played as the ROM's drum would be; no effect on the YM2203.
    virtual void load_rhythm_recording(int drum, std::span<const int16_t> recording, double recording_rate) = 0;
    // The status register of a port: bit 0 timer A, bit 1 timer B; on the OPNA's port 1 also
    // the ADPCM flags (bit 2 end of sample or memory, bit 3 memory ready, bit 5 playing).
    virtual uint8_t read_status(int port) const = 0;
    // Where in the next output sample (0 at its start, below 1) the writes that follow were
    // made, until the next render: the SSG takes them there, between its ticks (the other parts
    // at the sample's start); without it, writes land at the next sample's start.
    virtual void place_writes(double into_next_sample) { (void)into_next_sample; }
    // Samples from a write to the output sample that first shows it: every part of the chip is
    // held back as long as the SSG's band-limited edges are, so that all keep their times.
    virtual size_t output_delay() const { return 0; }
};

std::unique_ptr<Chip> make_chip(ChipType type, uint32_t clock);

}  // namespace opn
