#include "host/opn/ssg_envelope.h"

#include "host/opn/register_map.h"

namespace opn {
namespace {

using reg::ssg_shape_alternate, reg::ssg_shape_attack, reg::ssg_shape_continue, reg::ssg_shape_hold;
constexpr uint8_t last_step = 31;

uint8_t level_at(bool rising, uint8_t position)
{
    return rising ? position : static_cast<uint8_t>(last_step - position);
}

}  // namespace

void ssg_envelope_start(SsgEnvelope& envelope, uint8_t shape)
{
    envelope.shape = reg::ssg_envelope_shape_bits.get(shape);
    envelope.position = 0;
    envelope.rising = envelope.shape & ssg_shape_attack;
    envelope.holding = false;
    envelope.level = level_at(envelope.rising, 0);
}

void ssg_envelope_step(SsgEnvelope& envelope)
{
    if (envelope.position < last_step) {
        ++envelope.position;
        envelope.level = level_at(envelope.rising, envelope.position);
        return;
    }
    // The end of a ramp.
    uint8_t shape = envelope.shape;
    if (!(shape & ssg_shape_continue)) {
        envelope.holding = true;
        envelope.level = 0;
    } else if (shape & ssg_shape_hold) {
        envelope.holding = true;
        bool high = envelope.rising != bool(shape & ssg_shape_alternate);
        envelope.level = high ? last_step : 0;
    } else {
        if (shape & ssg_shape_alternate)
            envelope.rising = !envelope.rising;
        envelope.position = 0;
        envelope.level = level_at(envelope.rising, 0);
    }
}

}  // namespace opn
