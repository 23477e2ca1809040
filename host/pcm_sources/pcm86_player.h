// The song's PCM part on the 86 board's PCM, as the original driver's 86-board variant plays
// it in software: a sample of the .P86 bank stepped through at the note's pitch, with volume,
// pan and repeat, written as 16-bit stereo into the board's FIFO on its interrupt
// (docs/m-song-pcm.md).
#pragma once
#include <cstdint>
#include <memory>

#include "host/pcm_sources/p86_bank.h"
#include "host/pcm_sources/pcm86.h"

namespace pcm_sources {

constexpr uint16_t no_release = 0x8000;

class Pcm86Player {
public:
    // Sets the board to 16-bit stereo at 44.1 kHz and takes its interrupt.
    explicit Pcm86Player(Pcm86& board);
    Pcm86Player(const Pcm86Player&) = delete;
    Pcm86Player& operator=(const Pcm86Player&) = delete;

    void set_bank(std::shared_ptr<const P86Bank> bank);
    // The ADPCM-compatible mode: linear volume in software, repeat offsets in 32-byte units.
    void set_adpcm_compatible(bool on);
    // `@n`: the sample the next notes play, without repeat; false when the bank has none.
    bool select_sample(int number);
    // `@n, r1, r2, release`: positive from the sample's start, negative from its end (r2 also 0).
    void set_repeat(int16_t repeat_start, int16_t repeat_end, uint16_t release);
    // The note's delta-N in the ADPCM part's table (any size: higher octaves double it).
    void set_pitch(uint32_t delta_n);
    void set_volume(int volume);  // 0-255
    // Negative leans right, positive left (-128 right only, +128 left only).
    void set_pan(int pan, bool reverse_phase);
    void key_on();
    void key_off();
    void silence();

    bool sounding() const { return sounding_; }
    uint32_t step() const { return step_; }  // 65536ths of a sample a frame

private:
    void fill();
    // Before a change: back to the frame the board plays next, what it holds dropped.
    void catch_up();
    int32_t next_sample();
    void apply_volume();

    Pcm86& board_;
    std::shared_ptr<const P86Bank> bank_;
    bool adpcm_compatible_ = false;
    P86Sample sample_{};
    bool repeats_ = false;
    uint32_t repeat_start_ = 0, repeat_end_ = 0;  // bytes from the sample's start
    bool has_release_ = false;
    uint32_t release_ = 0;
    uint32_t step_ = 1u << 16;
    int volume_ = 0;
    int32_t left_gain_ = 128, right_gain_ = 128;  // 128ths
    int32_t sample_gain_ = 256;                   // 256ths, the ADPCM-compatible volume

    bool sounding_ = false;
    bool keyed_ = false;
    bool released_ = false;
    uint64_t position_ = 0;  // 65536ths of a byte from the sample's start
    // The last chunk written to the board: where it started and how many frames it holds.
    uint64_t chunk_position_ = 0;
    bool chunk_sounding_ = false;
    size_t chunk_played_ = 0;
};

}  // namespace pcm_sources
