#include "host/opn/adpcm_b.h"

#include <algorithm>

#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"

namespace opn {
namespace {

constexpr uint8_t memory_write_mode = reg::adpcm_record | reg::adpcm_external_memory;
// Start, stop and limit count in 32-byte units with 8-bit memory, 4-byte units with 1-bit memory.
constexpr uint32_t eight_bit_unit_shift = 5;
constexpr uint32_t one_bit_unit_shift = 2;
constexpr uint32_t memory_mask = adpcm_memory_bytes - 1;
constexpr uint32_t rate_one = 1u << 16;

constexpr int level_shift = 8;  // level 255 is nearly full scale

}  // namespace

AdpcmB::AdpcmB() : memory_(adpcm_memory_bytes, 0)
{
}

uint32_t AdpcmB::unit_shift() const
{
    return control2_ & reg::adpcm_eight_bit_memory ? eight_bit_unit_shift : one_bit_unit_shift;
}

void AdpcmB::write(uint8_t address, uint8_t data)
{
    switch (address) {
    case reg::adpcm_control1:
        write_control1(data);
        break;
    case reg::adpcm_control2:
        control2_ = data;
        break;
    case reg::adpcm_start_low:
        start_ = static_cast<uint16_t>((start_ & 0xFF00) | data);
        memory_address_ = start_byte();
        break;
    case reg::adpcm_start_high:
        start_ = static_cast<uint16_t>((start_ & 0x00FF) | data << 8);
        memory_address_ = start_byte();
        break;
    case reg::adpcm_stop_low:
        stop_ = static_cast<uint16_t>((stop_ & 0xFF00) | data);
        break;
    case reg::adpcm_stop_high:
        stop_ = static_cast<uint16_t>((stop_ & 0x00FF) | data << 8);
        break;
    case reg::adpcm_limit_low:
        limit_ = static_cast<uint16_t>((limit_ & 0xFF00) | data);
        break;
    case reg::adpcm_limit_high:
        limit_ = static_cast<uint16_t>((limit_ & 0x00FF) | data << 8);
        break;
    case reg::adpcm_delta_n_low:
        delta_n_ = static_cast<uint16_t>((delta_n_ & 0xFF00) | data);
        break;
    case reg::adpcm_delta_n_high:
        delta_n_ = static_cast<uint16_t>((delta_n_ & 0x00FF) | data << 8);
        break;
    case reg::adpcm_level:
        level_ = data;
        break;
    case reg::adpcm_data:
        if ((control1_ & memory_write_mode) == memory_write_mode && !(control1_ & reg::adpcm_start)) {
            memory_[memory_address_ & memory_mask] = data;
            if (memory_address_ == stop_byte())
                flags_ |= reg::status_adpcm_end;
            memory_address_ = memory_address_ == limit_byte() ? 0 : memory_address_ + 1;
            flags_ |= reg::status_adpcm_ready;
        }
        break;
    case reg::adpcm_flag_control:
        if (data & reg::adpcm_flag_reset)
            flags_ = 0;
        flag_mask_ = reg::adpcm_flag_mask.get(data);
        break;
    }
}

void AdpcmB::write_control1(uint8_t data)
{
    bool was_started = control1_ & reg::adpcm_start;
    control1_ = data;
    if (data & reg::adpcm_reset) {
        playing_ = false;
        return;
    }
    if (!(data & reg::adpcm_start)) {
        playing_ = false;
        memory_address_ = start_byte();
        if ((data & memory_write_mode) == memory_write_mode)
            flags_ |= reg::status_adpcm_ready;
        return;
    }
    if (!was_started && (data & reg::adpcm_external_memory))
        start_playback();
}

void AdpcmB::write_memory(size_t offset, std::span<const uint8_t> bytes)
{
    if (offset >= memory_.size())
        return;
    size_t count = std::min(bytes.size(), memory_.size() - offset);
    std::copy_n(bytes.begin(), count, memory_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void AdpcmB::restart_decoder()
{
    nibble_address_ = start_byte() * 2;
    decoder_ = {};
    previous_ = 0;
}

void AdpcmB::start_playback()
{
    restart_decoder();
    rate_count_ = 0;
    playing_ = true;
}

void AdpcmB::decode_next()
{
    uint32_t byte_address = nibble_address_ >> 1;
    uint8_t byte = memory_[byte_address & memory_mask];
    int nibble = nibble_address_ & 1 ? byte & 0x0F : byte >> 4;
    previous_ = decoder_.value;
    adpcm_b_decode(decoder_, nibble);

    if (!(nibble_address_ & 1)) {
        ++nibble_address_;
        return;
    }
    if (byte_address == stop_byte()) {
        flags_ |= reg::status_adpcm_end;
        if (control1_ & reg::adpcm_repeat) {
            int32_t held = decoder_.value;
            restart_decoder();
            previous_ = held;
        } else {
            playing_ = false;
        }
        return;
    }
    nibble_address_ = byte_address == limit_byte() ? 0 : nibble_address_ + 1;
}

void AdpcmB::render(int32_t& left, int32_t& right)
{
    if (!playing_)
        return;
    rate_count_ += delta_n_;
    while (rate_count_ >= rate_one && playing_) {
        rate_count_ -= rate_one;
        decode_next();
    }
    if (!playing_)
        return;
    // Between two decoded samples, the output moves in a straight line.
    int64_t fraction = rate_count_;
    int64_t value = previous_ + ((decoder_.value - previous_) * fraction >> 16);
    auto output = static_cast<int32_t>((value * level_) >> level_shift);
    if (control2_ & reg::adpcm_left)
        left += output;
    if (control2_ & reg::adpcm_right)
        right += output;
}

uint8_t AdpcmB::flags() const
{
    return static_cast<uint8_t>((flags_ & ~flag_mask_) | (playing_ ? reg::status_adpcm_busy : 0));
}

}  // namespace opn
