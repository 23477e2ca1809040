// FM-only commands: voice, pan and the hardware LFO, operator TL and feedback, key-on delay;
// the channel-3 ones are in fm3_mode.cpp.
#include "host/m_songs/driver_work.h"

#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t pan_bits = 0xC0;
constexpr uint8_t relative_levels = 0x80;
constexpr uint8_t feedback_relative = 0x80;
constexpr uint8_t feedback_signed = 0x40;

// While hardware_lfo_count is not zero, only the pan bits go out and the LFO sensitivity is held
// back: C7h is written as C0h.
uint8_t pan_out(const Part& part)
{
    return part.hardware_lfo_count ? part.pan & pan_bits : part.pan;
}

// Channel 3's parts share its B4h byte: a change in one is a change in all.
void set_pan_byte(Driver& driver, Part& part, uint8_t pan)
{
    // The byte is kept even when the part is masked and nothing is written.
    part.pan = pan;
    if (part.channel3_bit)
        for (int index : driver.channel3_parts)
            if (index >= 0)
                driver.parts[static_cast<size_t>(index)].pan = pan;
    if (!part.mask)
        write_fm(driver, part, opn::reg::pan_lfo_sensitivity, pan_out(part));
}

void set_pan(Driver& driver, Part& part, uint8_t value)
{
    // The two pan bits move to the top and the sensitivity bits below them stay: value 1 over a
    // kept C7h gives 47h.
    auto pan = static_cast<uint8_t>(((value & 3) << 6) | (part.pan & ~pan_bits));
    set_pan_byte(driver, part, pan);
}

// `O`: operator TLs set, or moved (held within 0-127), for the operators the part plays.
void set_levels(Driver& driver, Part& part)
{
    uint8_t which = next_byte(part, driver);
    uint8_t level = next_byte(part, driver);
    // Operators the part does not play are dropped, so parts sharing channel 3 cannot change each
    // other's levels.
    auto operators = static_cast<uint8_t>(which & 0x0F & (part.slot_mask >> 4));
    // Operators 1, 2, 3, 4 and where their TL is: register offset and the register-order copy.
    static constexpr uint8_t registers[4] = {0x40, 0x48, 0x44, 0x4C};
    static constexpr int voice_tl[4] = {0, 2, 1, 3};
    for (int op = 0; op < 4; ++op) {
        if (!(operators & (1 << op)))
            continue;
        uint8_t& tl = part.slot_tl[static_cast<size_t>(voice_tl[op])];
        if (which & relative_levels) {
            // The sum is read as signed, so leaving 0-127 on either side shows as negative, and
            // the sign of the step tells which side. 100 + 40 = 140 reads as -116 and is held at
            // 127; 10 - 20 reads as -10 and is held at 0.
            auto moved = static_cast<int8_t>(tl + level);
            tl = moved >= 0 ? static_cast<uint8_t>(moved) : static_cast<int8_t>(level) < 0 ? 0 : 127;
        } else {
            tl = level & 0x7F;
        }
        // A masked part only records the level in slot_tl.
        if (!part.mask)
            write_fm(driver, part, registers[op], tl);
    }
}

void write_feedback(Driver& driver, Part& part, uint8_t feedback_field)
{
    uint8_t value;
    if (part.channel3_bit) {
        if (!(part.slot_mask & operator1_slot))
            return;  // channel 3's feedback belongs to operator 1's part
        // The shared byte holds algorithm and feedback together. Storing it back lets a later
        // relative change, or another part's `s`, start from the current values.
        value = static_cast<uint8_t>((driver.channel3_algorithm & 7) | feedback_field);
        driver.channel3_algorithm = value;
    } else {
        value = static_cast<uint8_t>((part.algorithm_feedback & 7) | feedback_field);
    }
    write_fm(driver, part, opn::reg::feedback_algorithm, value);
    part.algorithm_feedback = value;
}

void set_feedback(Driver& driver, Part& part)
{
    uint8_t value = next_byte(part, driver);
    // Without bit 7 the low three bits are the feedback itself, moved to bits 3-5 of the register:
    // 5 becomes 28h.
    if (!(value & feedback_relative)) {
        write_feedback(driver, part, static_cast<uint8_t>((value & 7) << 3));
        return;
    }
    // With bit 6 also set the whole byte is a signed step, so FEh is -2; without it the low three
    // bits are a step up, so 82h is +2. From feedback 6, 82h makes 8, held at 7 below.
    int delta = (value & feedback_signed) ? static_cast<int8_t>(value) : value & 7;
    uint8_t current = part.channel3_bit ? driver.channel3_algorithm : part.algorithm_feedback;
    int feedback = ((current >> 3) & 7) + delta;
    feedback = feedback < 0 ? 0 : feedback > 7 ? 7 : feedback;
    write_feedback(driver, part, static_cast<uint8_t>(feedback << 3));
}

}  // namespace

Flow fm_command(Driver& driver, Part& part, uint8_t command, bool& handled)
{
    // Set first for the cases that return directly; the fall-through at the end replaces it with
    // fm3_command's answer.
    handled = true;
    bool opna = driver.board.opna;
    switch (command) {
    case 0xFF:
        set_voice(driver, part, next_byte(part, driver));
        return Flow::next;
    // Here and in the cases below the operand is read whatever the board, and only its effect
    // depends on the OPNA. Skipping the read would put the rest of the part's data out of step.
    case 0xEC: {
        uint8_t value = next_byte(part, driver);
        if (opna)
            set_pan(driver, part, value);
        return Flow::next;
    }
    case 0xC3: {
        auto value = static_cast<int8_t>(next_byte(part, driver));
        skip_bytes(part, 1);  // the phase flag is the 86 board's
        // Only the sign counts: negative gives pan 1, positive 2, and zero 3, which sets both
        // output bits.
        if (opna)
            set_pan(driver, part, value == 0 ? 3 : value < 0 ? 1 : 2);
        return Flow::next;
    }
    case 0xE1: {
        uint8_t value = next_byte(part, driver);
        if (opna)
            set_pan_byte(driver, part, static_cast<uint8_t>((part.pan & pan_bits) | value));
        return Flow::next;
    }
    case 0xE0: {
        uint8_t value = next_byte(part, driver);
        if (opna) {
            driver.lfo_register = value;
            driver.out.write(0, opn::reg::lfo_control, value);
        }
        return Flow::next;
    }
    case 0xE4: {
        uint8_t value = next_byte(part, driver);
        if (opna)
            part.hardware_lfo_delay = value;
        return Flow::next;
    }
    case 0xB8:
        set_levels(driver, part);
        return Flow::next;
    case 0xB6:
        set_feedback(driver, part);
        return Flow::next;
    case 0xB5: {
        // The operator bits are inverted and moved to their slot-mask places: an operand of 1
        // gives E0h, every operator except 1.
        auto delayed = static_cast<uint8_t>((next_byte(part, driver) & 0x0F) ^ 0x0F);
        part.slot_delay_keep = static_cast<uint8_t>(delayed << 4);
        // The running count is loaded together with the setting, so both start from the new delay.
        part.slot_delay = part.slot_delay_count = next_byte(part, driver);
        return Flow::next;
    }
    case 0xCF:
        // The one case whose result can differ from Flow::next, since changing the operators can
        // mask or unmask the part in the middle of its reading.
        return set_slot_mask(driver, part);
    default:
        break;
    }
    handled = fm3_command(driver, part, command);
    return Flow::next;
}

}  // namespace m_songs
