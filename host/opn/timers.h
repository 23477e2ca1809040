// Timers A and B and the flags they raise, counted in output samples.
#pragma once
#include <cstdint>

namespace opn {

class Timers {
public:
    void write(uint8_t address, uint8_t data);
    // One sample; true when timer A overflowed (the composite-sine mode keys channel 3 then).
    bool advance();
    // Status bits 0 (timer A) and 1 (timer B).
    uint8_t flags() const { return flags_; }

private:
    uint16_t a_value_ = 0;  // 10 bits: overflow after 1024 - value samples
    uint8_t b_value_ = 0;   // 8 bits: overflow after 16 * (256 - value) samples
    uint8_t control_ = 0;
    int a_count_ = 0;
    int b_count_ = 0;
    uint8_t flags_ = 0;
};

}  // namespace opn
