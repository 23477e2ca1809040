// The OPNA's ADPCM-B channel: its 256 KB sample memory, written by data blocks or through the
// memory-data register, and Yamaha ADPCM-B playback at the delta-N rate with level, pan and repeat.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "host/opn/adpcm_b_decoder.h"

namespace opn {

class AdpcmB {
public:
    AdpcmB();
    void write(uint8_t address, uint8_t data);
    void write_memory(size_t offset, std::span<const uint8_t> bytes);
    // The next sample at the chip's output rate, added to left and right.
    void render(int32_t& left, int32_t& right);
    // The status bits reg::status_adpcm_*, less those masked.
    uint8_t flags() const;
    std::span<const uint8_t> memory() const { return memory_; }

private:
    void write_control1(uint8_t data);
    void start_playback();
    void restart_decoder();
    void decode_next();
    uint32_t unit_shift() const;
    uint32_t start_byte() const { return uint32_t{start_} << unit_shift(); }
    uint32_t stop_byte() const { return ((uint32_t{stop_} + 1) << unit_shift()) - 1; }
    uint32_t limit_byte() const { return ((uint32_t{limit_} + 1) << unit_shift()) - 1; }

    std::vector<uint8_t> memory_;
    uint8_t control1_ = 0;
    uint8_t control2_ = 0;
    uint16_t start_ = 0;
    uint16_t stop_ = 0;
    uint16_t limit_ = 0xFFFF;
    uint16_t delta_n_ = 0;
    uint8_t level_ = 0;
    uint8_t flag_mask_ = 0;
    uint8_t flags_ = 0;

    // Memory access through the memory-data register.
    uint32_t memory_address_ = 0;

    // Playback.
    bool playing_ = false;
    uint32_t nibble_address_ = 0;  // two nibbles a byte, the high one first
    uint32_t rate_count_ = 0;      // 16-bit fraction of the next sample, stepped by delta-N
    AdpcmBDecoder decoder_;
    int32_t previous_ = 0;
};

}  // namespace opn
