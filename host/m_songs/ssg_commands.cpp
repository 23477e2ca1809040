// SSG-only commands: noise period, tone and noise, scaled detune, and the envelopes.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

constexpr int highest_noise = 31;

}  // namespace

// Takes the commands below itself and passes the others to the envelope commands, whose answer
// becomes `handled`.
Flow ssg_command(Driver& driver, Part& part, uint8_t command, bool& handled)
{
    handled = true;
    switch (command) {
    case 0xEE:
        driver.noise = next_byte(part, driver);
        return Flow::next;
    case 0xD0: {
        // The operand is a signed move: noise 5 with operand FEh gives 3, and with F0h gives -11,
        // which is held at 0.
        auto sum = static_cast<int8_t>(next_byte(part, driver) + driver.noise);
        driver.noise = static_cast<uint8_t>(sum < 0 ? 0 : sum > highest_noise ? highest_noise : sum);
        return Flow::next;
    }
    case 0xED:
        part.tone_noise = next_byte(part, driver);
        return Flow::next;
    case 0xCC:
        part.scaled_detune = next_byte(part, driver) & 1;
        return Flow::next;
    default:
        break;
    }
    handled = envelope_command(part, command, driver);
    return Flow::next;
}

}  // namespace m_songs
