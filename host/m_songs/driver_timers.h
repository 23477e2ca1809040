// The chip's timers A and B as the driver uses them, counted in master clocks: a load changes
// the value the next period counts, never the period already running.
#pragma once
#include <cstdint>

namespace m_songs {

class DriverTimers {
public:
    explicit DriverTimers(uint32_t clocks_per_sample) : clocks_per_sample_(clocks_per_sample) { }
    void load_a_high(uint8_t data) { a_value_ = static_cast<uint16_t>((data << 2) | (a_value_ & 3)); }
    void load_a_low(uint8_t data) { a_value_ = static_cast<uint16_t>((a_value_ & ~3u) | (data & 3)); }
    void load_b(uint8_t data) { b_value_ = data; }
    // Both start counting at `now` with the values loaded.
    void start(uint64_t now);
    uint64_t next_a() const { return next_a_; }
    uint64_t next_b() const { return next_b_; }
    // An overflow reloads from the value loaded at that moment.
    void a_overflowed() { next_a_ += a_period(); }
    void b_overflowed() { next_b_ += b_period(); }
    uint64_t b_period() const;
    uint64_t a_period() const;

private:
    uint32_t clocks_per_sample_;
    uint16_t a_value_ = 0;
    uint8_t b_value_ = 0;
    uint64_t next_a_ = 0;
    uint64_t next_b_ = 0;
};

}  // namespace m_songs
