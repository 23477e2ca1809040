// The envelope commands of SSG and ADPCM parts (the other parts read past them).
#include "host/m_songs/driver_work.h"

namespace m_songs {

// Returns false without reading a byte when the command is not an envelope one. For its own
// commands it takes every operand, which keeps the part's reading position right.
bool envelope_command(Part& part, uint8_t command, const Driver& driver)
{
    SoftEnvelope& envelope = part.envelope;
    switch (command) {
    case 0xF0:
        envelope.attack_length = envelope.attack_length_set = next_byte(part, driver);
        envelope.decay_depth = static_cast<int8_t>(next_byte(part, driver));
        envelope.sustain_rate = envelope.sustain_rate_set = next_byte(part, driver);
        envelope.release_rate = envelope.release_rate_set = next_byte(part, driver);
        if (envelope.phase == SoftEnvelope::second_kind) {
            // From the second kind to the first: as if released.
            envelope.phase = SoftEnvelope::release;
            envelope.value = -15;
        }
        return true;
    case 0xCD: {
        envelope.attack_rate = next_byte(part, driver) & 0x1F;
        envelope.decay_rate = next_byte(part, driver) & 0x1F;
        envelope.sustain_rate2 = next_byte(part, driver) & 0x1F;
        uint8_t levels = next_byte(part, driver);
        envelope.release_rate2 = levels & 0x0F;
        // The high nibble is stored inverted: 0 becomes 15 and 15 becomes 0. The low nibble is the
        // release rate as it stands.
        envelope.sustain_level = static_cast<uint8_t>(((levels >> 4) & 0x0F) ^ 0x0F);
        envelope.attack_level = next_byte(part, driver) & 0x0F;
        // A part already on the second kind keeps its stage and level, so new rates do not
        // interrupt its envelope. One coming from the first kind is put at stage 4 with level 0.
        if (envelope.phase != SoftEnvelope::second_kind) {
            envelope.phase = SoftEnvelope::second_kind;
            envelope.stage = 4;
            envelope.level = 0;
        }
        return true;
    }
    case 0xC9:
        envelope.on_timer_a = next_byte(part, driver) & 1;
        return true;
    default:
        return false;
    }
}

}  // namespace m_songs
