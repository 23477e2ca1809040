// The FM part of a chip: 3 or 6 channels, the key-on register, the channel-3 mode, the LFO and
// the shared envelope clock.
#pragma once
#include <array>
#include <cstdint>

#include "host/opn/fm_channel.h"
#include "host/opn/fm_lfo.h"
#include "host/opn/register_map.h"

namespace opn {

constexpr int max_fm_channels = 6;
using reg::channels_per_bank;

class FmSection {
public:
    FmSection(int channel_count, bool has_lfo_and_pan);

    // Operator and channel registers 30h-B6h of a bank (bank 1 holds channels 4-6).
    void write(int bank, uint8_t address, uint8_t data);
    void write_key_on(uint8_t data);
    void write_lfo(uint8_t data);
    // Register 27h's mode bits: 0 normal, otherwise channel 3's operators take their own pitch.
    void set_channel3_mode(bool special);
    // The OPNA sounds channels 4-6 only in its six-channel mode (register 29h bit 7).
    void set_six_channel_mode(bool on) { six_channel_mode_ = on; }
    // The composite-sine mode's key-on of channel 3 on each timer A overflow.
    void pulse_channel3_keys();

    // The next sample of every channel, added to left and right.
    void render(int32_t& left, int32_t& right);

    const Channel& channel(int index) const { return channels_[index]; }

private:
    void write_operator(Channel& channel, int channel_index, int op_index, uint8_t address, uint8_t data);
    void write_channel(int bank, int channel_in_bank, uint8_t address, uint8_t data);
    void refresh_frequency(int channel_index);
    void envelope_step();

    const Tables& tables_;
    int channel_count_;
    bool has_lfo_and_pan_;
    bool six_channel_mode_ = false;
    bool channel3_special_ = false;
    std::array<Channel, max_fm_channels> channels_{};
    // Channel 3's own operator frequencies in its special mode: operators 3, 1, 2 (A8h-AAh).
    std::array<uint16_t, 3> channel3_f_number_{};
    std::array<uint8_t, 3> channel3_block_{};
    std::array<uint8_t, 3> channel3_latch_{};
    Lfo lfo_;
    int envelope_divider_ = 0;
    uint32_t envelope_counter_ = 0;
    bool release_pulse_ = false;
    bool output_refresh_pending_ = false;  // some operator was struck since the last sample
};

}  // namespace opn
