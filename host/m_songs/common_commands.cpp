// Commands every kind of part reads alike: gate, volume, tempo, tie, detune, repeats, loop point,
// transposition, register writes, status, effects and the fade; the rhythm part takes a few.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

// Commands the rhythm part runs; it reads past the others.
Flow rhythm_and_other_parts(Driver& driver, Part& part, uint8_t command, bool& handled)
{
    // Assumed here and left standing by the cases below; volume_command gets the flag by reference
    // as the last to try the command.
    handled = true;
    switch (command) {
    case 0xFD:
        part.volume = next_byte(part, driver);
        return Flow::next;
    case 0xFC:
        tempo_command(driver, part);
        return Flow::next;
    case 0xFB:
        driver.tie = true;
        return Flow::next;
    case 0xFA:
        part.detune = static_cast<int16_t>(next_word(part, driver));
        return Flow::next;
    case 0xD5:
        // The sum is cut to 16 bits, so a word with its top bit set lowers the detune: 10 plus
        // FFFBh gives 5.
        part.detune = static_cast<int16_t>(part.detune + next_word(part, driver));
        return Flow::next;
    case 0xF9:
    case 0xF8:
    case 0xF7:
        return repeat_command(driver, part, command);
    case 0xF6:
        // The command byte has already been read, so this is the address of whatever follows the
        // command.
        part.loop_address = part.address;
        return Flow::next;
    case 0xEF: {
        uint8_t address = next_byte(part, driver);
        // Read in a statement of its own: as two arguments of one call the bytes could be fetched
        // in either order.
        uint8_t data = next_byte(part, driver);
        // Written to the bank the part plays on: the second for D E F on the OPNA.
        driver.out.write(part.kind == PartKind::fm ? part.port : 0, address, data);
        return Flow::next;
    }
    case 0xDF:
        driver.bar_length = next_byte(part, driver);
        return Flow::next;
    case 0xDC:
        driver.status1 = next_byte(part, driver);
        return Flow::next;
    case 0xDB:
        // Wraps at 8 bits: a status of 250 plus 10 becomes 4.
        driver.status1 = static_cast<uint8_t>(driver.status1 + next_byte(part, driver));
        return Flow::next;
    case 0xD4: {
        uint8_t number = next_byte(part, driver);
        // The effect number is read before this test, so a masked part still steps past it and
        // does not take it for the next command.
        if (part.mask)
            return Flow::next;
        if (number == 0)
            stop_ssg_effect(driver);
        else
            start_ssg_effect(driver, number);
        return Flow::next;
    }
    case 0xD3: {
        uint8_t number = next_byte(part, driver);
        if (part.mask)
            return Flow::next;
        if (number == 0)
            stop_fm_effect(driver);
        else
            start_fm_effect(driver, number);
        return Flow::next;
    }
    case 0xD2:
        driver.fade_speed = next_byte(part, driver);
        return Flow::next;
    case 0xC0:
        return mask_command(driver, part);
    default:
        break;
    }
    if (rhythm_section_command(driver, part, command))
        return Flow::next;
    return volume_command(driver, part, command, handled);
}

}  // namespace

Flow common_command(Driver& driver, Part& part, uint8_t command, bool& handled)
{
    Flow flow = rhythm_and_other_parts(driver, part, command, handled);
    // A rhythm part stops here even with the command not handled, and the caller learns that from
    // the flag. Other parts go on to the commands below.
    if (handled || part.kind == PartKind::rhythm)
        return flow;
    handled = true;
    switch (command) {
    case 0xFE:
        part.gate_ticks = next_byte(part, driver);
        // Clears the random share of the gate, so a B1h command has to come after FEh to have
        // effect; C4h leaves it as it is.
        part.gate_random = 0;
        return Flow::next;
    case 0xC4:
        part.gate_fraction = next_byte(part, driver);
        return Flow::next;
    case 0xB3:
        part.shortest = next_byte(part, driver);
        return Flow::next;
    case 0xB1:
        part.gate_random = next_byte(part, driver);
        return Flow::next;
    case 0xF5:
        part.transpose = static_cast<int8_t>(next_byte(part, driver));
        return Flow::next;
    case 0xE7:
        // The operand is a signed step: a transposition of 5 with FEh (-2) becomes 3.
        part.transpose = static_cast<int8_t>(part.transpose + static_cast<int8_t>(next_byte(part, driver)));
        return Flow::next;
    case 0xB2:
        part.master_transpose = static_cast<int8_t>(next_byte(part, driver));
        return Flow::next;
    case 0xDA:
        return portamento_command(driver, part);
    default:
        break;
    }
    // The last group tried, so its answer decides whether the command was known at all. The flow
    // is the same either way; the caller has to look at the flag.
    handled = lfo_command(driver, part, command);
    return Flow::next;
}

}  // namespace m_songs
