// FM channel 3 shared by up to four parts: the operators each plays (`s`), the operators an LFO
// works on (`MM`), operator detunes, the extra parts, and when the channel gives each operator
// its own frequency.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/driver_tables.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

// The parts of channel 3 before `part` (C first, then the extra parts in order).
template <typename Action> void for_earlier_channel3_parts(Driver& driver, const Part& part, Action action)
{
    // The walk ends at `part` itself, so for C, the first entry, the action does not run. Entries
    // of -1 are places with no part.
    for (int index : driver.channel3_parts) {
        if (index < 0)
            continue;
        Part& other = driver.parts[static_cast<size_t>(index)];
        if (&other == &part)
            return;
        action(other);
    }
}

// A part with no operators asks for nothing, and one with only some of them always asks. A part
// with all four asks only for a pitch LFO that is switched on and works on operators chosen by
// command.
bool needs_operator_frequencies(const Part& part)
{
    if ((part.slot_mask & all_slots) == 0)
        return false;
    if (part.slot_mask != all_slots)
        return true;
    if (!(part.lfo[0].operators & 0x0F))
        return false;
    if (part.lfo_switch & lfo1_pitch)
        return true;
    if (!(part.lfo[1].operators & 0x0F))
        return false;
    return part.lfo_switch & lfo2_pitch;
}

void set_lfo_operators(Driver& driver, Part& part, int which)
{
    uint8_t value = next_byte(part, driver) & 0x0F;
    // The low nibble Fh marks a choice made by command, which needs_operator_frequencies looks
    // for: 5 is stored as 5Fh. Zero goes back to the part's carriers, which sit in the high
    // nibble.
    part.lfo[static_cast<size_t>(which)].operators = value ? static_cast<uint8_t>((value << 4) | 0x0F) : part.carrier;
    update_channel3_mode(driver, part);
}

void set_slot_detune(Driver& driver, Part& part, bool moved)
{
    // Only channel 3 has operator detunes. Other parts must still pass the operator byte and the
    // two-byte value, or the next command would be read from the wrong place.
    if (!part.channel3_bit) {
        skip_bytes(part, 3);
        return;
    }
    uint8_t operators = next_byte(part, driver);
    auto value = static_cast<int16_t>(next_word(part, driver));
    for (int op = 0; op < 4; ++op)
        if (operators & (1 << op)) {
            int16_t& detune = driver.slot_detune[static_cast<size_t>(op)];
            detune = moved ? static_cast<int16_t>(detune + value) : value;
        }
    // Worked out again from all four detunes, because setting one operator to 0 must not end the
    // mode while another is still detuned.
    driver.slot_detunes_on = false;
    for (int16_t detune : driver.slot_detune)
        driver.slot_detunes_on = driver.slot_detunes_on || detune != 0;
    update_channel3_mode(driver, part);
}

void start_extra_parts(Driver& driver, Part& part)
{
    for (int extra = 1; extra <= 3; ++extra) {
        // The pointer is read before any test, so all three words are consumed even when an extra
        // part is absent or not started.
        uint16_t start = next_word(part, driver);
        int index = driver.channel3_parts[static_cast<size_t>(extra)];
        if (start == 0 || index < 0)
            continue;
        Part& other = driver.parts[static_cast<size_t>(index)];
        if (other.stuck)
            continue;
        start_part_at(other, start, starting_fm_volume);
        if (driver.channel3_parts[0] >= 0)
            other.pan = driver.parts[static_cast<size_t>(driver.channel3_parts[0])].pan;
        // The part has no operators yet. It stays masked until its own `s` command gives it some
        // and set_slot_mask clears this bit.
        other.mask |= masked_no_slots;
    }
}

}  // namespace

void update_channel3_mode(Driver& driver, Part& part)
{
    if (!part.channel3_bit)
        return;
    uint8_t mode;
    // Each part keeps its own bit in channel3_users, so one part giving up its need does not end
    // the mode for the others. The channel returns to normal only when no bit is left and no
    // operator is detuned.
    if (needs_operator_frequencies(part)) {
        driver.channel3_users |= part.channel3_bit;
        mode = mode_operators;
    } else {
        driver.channel3_users &= static_cast<uint8_t>(~part.channel3_bit);
        mode = driver.channel3_users || driver.slot_detunes_on ? mode_operators : mode_normal;
    }
    if (!driver.board.opna && (part.mask & masked_by_effect)) {
        driver.channel3_mode_kept = mode;  // the effect has the channel: taken up when it ends
        return;
    }
    // An unchanged mode needs no register write, and the earlier parts' pitches are already in the
    // right registers.
    if (mode == driver.channel3_mode)
        return;
    driver.channel3_mode = mode;
    driver.out.write(0, opn::reg::timer_control, mode & mode_written_bits);
    // Into the mode: the earlier parts' notes move to their operators' own registers.
    if (mode != mode_normal)
        for_earlier_channel3_parts(driver, part, [&](Part& other) {
            if (!other.mask)
                fm_pitch(driver, other);
        });
}

Flow set_slot_mask(Driver& driver, Part& part)
{
    // The high nibble names the operators the part plays and the low nibble its carriers, operator
    // 1 lowest in both. 31h gives slots 30h (operators 1 and 2) and carrier 10h (operator 1).
    uint8_t value = next_byte(part, driver);
    if (value & 0x0F) {
        part.carrier = static_cast<uint8_t>((value & 0x0F) << 4);
    } else {
        // With no carriers named they follow from the algorithm. Channel 3's parts share one
        // algorithm byte, while another part looks in its own voice.
        uint8_t algorithm = part.channel3_bit ? driver.channel3_algorithm
                                              : driver.voices.voice(part.voice)[voice_algorithm_byte];
        part.carrier = carrier_slots[algorithm & 7];
    }
    auto slots = static_cast<uint8_t>(value & all_slots);
    // The carriers have been updated by now; with the same operators the mask, mode and keys can
    // stay as they are.
    if (part.slot_mask == slots)
        return Flow::next;
    part.slot_mask = slots;
    if (slots == 0)
        part.mask |= masked_no_slots;
    else
        part.mask &= static_cast<uint8_t>(~masked_no_slots);
    // The mode is settled before any keying. Then earlier parts that are unmasked and have bit 0
    // of keyoff_state clear are keyed on again, since the operators have been dealt out anew.
    if (part.channel3_bit) {
        update_channel3_mode(driver, part);
        for_earlier_channel3_parts(driver, part, [&](Part& other) {
            if (!other.mask && !(other.keyoff_state & 1))
                fm_key_on(driver, other);
        });
    }
    // The same operators in register order (1, 3, 2, 4), in both nibbles.
    uint8_t voice_mask = 0;
    // Slots 30h (operators 1 and 2) become 88h | 22h = AAh.
    if (slots & 0x80)
        voice_mask |= 0x11;
    if (slots & 0x40)
        voice_mask |= 0x44;
    if (slots & 0x20)
        voice_mask |= 0x22;
    if (slots & 0x10)
        voice_mask |= 0x88;
    part.voice_mask = voice_mask;
    // Having operators clears one mask bit only, so a part masked for another reason still reads
    // on as masked.
    return part.mask == 0 ? Flow::playing : Flow::masked;
}

// Returns false with no operand read for a command it does not know; fm_command passes that on as
// `handled`.
bool fm3_command(Driver& driver, Part& part, uint8_t command)
{
    switch (command) {
    case 0xC5:
        set_lfo_operators(driver, part, 0);
        return true;
    case 0xBA:
        set_lfo_operators(driver, part, 1);
        return true;
    case 0xC8:
        set_slot_detune(driver, part, false);
        return true;
    case 0xC7:
        set_slot_detune(driver, part, true);
        return true;
    case 0xC6:
        start_extra_parts(driver, part);
        return true;
    default:
        return false;
    }
}

}  // namespace m_songs
