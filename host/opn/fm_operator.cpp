#include "host/opn/fm_operator.h"

#include <cstdlib>

namespace opn {
namespace {

constexpr uint32_t detuned_step_mask = (1u << 17) - 1;  // detune wraps within the 17-bit step
constexpr unsigned detune_negative_bit = 4;
constexpr unsigned pitch_f_number_shift = 4;
constexpr unsigned pitch_step_shift = 6;

}  // namespace

uint8_t key_code_of(unsigned f_number, unsigned block)
{
    bool f11 = f_number & 0x400;
    bool f10 = f_number & 0x200, f9 = f_number & 0x100, f8 = f_number & 0x080;
    bool n3 = f11 ? (f10 || f9 || f8) : (f10 && f9 && f8);
    return static_cast<uint8_t>((block << 2) | (f11 << 1) | n3);
}

void set_operator_frequency(Operator& op, unsigned f_number, unsigned block, int pitch_step, const Tables& t)
{
    op.key_code = key_code_of(f_number, block);
    // Twice the F-number, moved by the pitch step in 1/64 of the F-number's bits 10-4.
    int64_t doubled = 2 * static_cast<int64_t>(f_number);
    int pitch_offset = (std::abs(pitch_step) * static_cast<int>(f_number >> pitch_f_number_shift)) >> pitch_step_shift;
    doubled += pitch_step < 0 ? -pitch_offset : pitch_offset;
    int64_t step = (doubled << block) >> 2;
    int detune = t.detune[op.detune & 3][op.key_code];
    step += (op.detune & detune_negative_bit) ? -detune : detune;
    auto detuned = static_cast<uint32_t>(step) & detuned_step_mask;
    op.phase_step = op.multiple == 0 ? detuned >> 1 : detuned * op.multiple;
}

}  // namespace opn
