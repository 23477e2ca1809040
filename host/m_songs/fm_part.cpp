// An FM part on its tick: length and gate, its notes, F-numbers with detune and LFO, volume
// through the carriers' TL, and key-on in the channel's shared key byte.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/driver_tables.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

// A frequency word keeps its octave block in bits 11-13 and its F-number in bits 0-10, so
// carry_block can move one block by adding or subtracting 0800h.
constexpr uint16_t block_bits = 0x3800;
constexpr uint16_t block_step = 0x0800;
constexpr uint16_t top_block = 0x3800;
constexpr uint16_t f_number_mask = 0x07FF;
constexpr int16_t block_low = 0x026A;          // one block down below this
constexpr int16_t block_high = 2 * block_low;  // one block up from this (4D4h)
constexpr int16_t lowest_f_number = 8;
constexpr uint8_t bank_bit = opn::reg::key_on_bank;

// Keeps an F-number moved by detune or LFO within its block, moving the block as needed.
uint16_t carry_block(uint16_t block, int16_t f_number)
{
    // Each round moves one block and shifts the F-number by 618 (26Ah) to match, until it lies in
    // 618-1235 or the block range ends. Block 1000h with 1300 becomes 1800h with 682, written as
    // 1AAAh.
    for (;;) {
        if (f_number >= block_low) {
            if (f_number < block_high)
                return static_cast<uint16_t>(block | static_cast<uint16_t>(f_number));
            block = static_cast<uint16_t>(block + block_step);
            // Above block 7 there is nowhere to go: the F-number stays as it is, cut to 7FFh so
            // that it can't spill into the block bits.
            if (block == top_block + block_step) {
                if (static_cast<uint16_t>(f_number) > f_number_mask)
                    f_number = f_number_mask;
                return static_cast<uint16_t>(top_block | static_cast<uint16_t>(f_number));
            }
            f_number = static_cast<int16_t>(f_number - block_low);
        } else {
            // In block 0 a low F-number is kept, but not below 8. This also catches the negative
            // values that a deep LFO or detune can give.
            if (block == 0) {
                if (f_number < lowest_f_number)
                    f_number = lowest_f_number;
                return static_cast<uint16_t>(f_number);
            }
            block = static_cast<uint16_t>(block - block_step);
            f_number = static_cast<int16_t>(f_number + block_low);
        }
    }
}

// High byte first, as the chip latches it with the low byte.
void write_frequency(Driver& driver, int port, uint8_t high, uint8_t low, uint16_t value)
{
    driver.out.write(port, high, static_cast<uint8_t>(value >> 8));
    driver.out.write(port, low, static_cast<uint8_t>(value));
}

// Channel 3 with each operator's own frequency: its detune, and the LFOs of the operators
// `MM` names (all when it names none).
void channel3_pitch(Driver& driver, Part& part, uint16_t block, int16_t f_number)
{
    struct Operator {
        uint8_t slot_bit;
        int detune_index;
        uint8_t high, low;
    };
    // From operator 4 down to 1: the slot bit, the index in slot_detune, and the operator's own
    // pair of frequency registers on channel 3.
    static constexpr Operator operators[4] = {
        {0x80, 3, 0xA6, 0xA2}, {0x40, 2, 0xAC, 0xA8}, {0x20, 1, 0xAE, 0xAA}, {0x10, 0, 0xAD, 0xA9}};
    // The low nibble tells whether operators were named. Without it write_voice fills the field
    // with the voice's carriers, which must not limit the pitch LFO, so all four slots are used
    // here.
    uint8_t first_lfo = part.lfo[0].operators & 0x0F ? part.lfo[0].operators : 0xF0;
    uint8_t second_lfo = part.lfo[1].operators & 0x0F ? part.lfo[1].operators : 0xF0;
    for (const Operator& op : operators) {
        if (!(part.slot_mask & op.slot_bit))
            continue;
        auto value = static_cast<int16_t>(f_number + driver.slot_detune[static_cast<size_t>(op.detune_index)]);
        if ((first_lfo & op.slot_bit) && (part.lfo_switch & lfo1_pitch))
            value = static_cast<int16_t>(value + part.lfo[0].value);
        if ((second_lfo & op.slot_bit) && (part.lfo_switch & lfo2_pitch))
            value = static_cast<int16_t>(value + part.lfo[1].value);
        // The block is carried for each operator by itself, so strongly detuned operators may end
        // in different blocks.
        write_frequency(driver, part.port, op.high, op.low, carry_block(block, value));
    }
}

// Subtracts an LFO value (its low byte, signed) from an operator's attenuation offset.
uint8_t lfo_lowered(uint8_t offset, int16_t lfo)
{
    // An LFO value of 10 takes 80h to 76h (louder) and F6h, being -10, takes it to 8Ah. The result
    // stops at 0 and 255 instead of wrapping.
    auto amount = static_cast<int8_t>(lfo);
    int value = offset - amount;
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void write_fm(Driver& driver, const Part& part, uint8_t address, uint8_t data)
{
    // The address is that of the port's first channel; 4Ch for a part with channel 2 goes to 4Eh.
    driver.out.write(part.port, static_cast<uint8_t>(address + part.channel), data);
}

// The note has its octave in the high nibble and its semitone in the low one. This only stores the
// frequency; fm_pitch writes it to the chip.
void fm_set_frequency(Part& part, uint8_t note)
{
    uint8_t semitone = note & 0x0F;
    if (semitone >= semitones) {
        part.note = rest_note;
        // A rest clears the frequency, which makes fm_pitch do nothing. With a pitch LFO on, the
        // old one stays so that the LFO can go on moving the released tone.
        if (!(part.lfo_switch & (lfo1_pitch | lfo2_pitch)))
            part.frequency = 0;
        return;
    }
    part.note = note;
    // Octave 4 (4xh) gives 20h after the shift and mask, so block 2000h. The mask drops the
    // octave's top bit, so octave 8 lands in block 0.
    auto block = static_cast<uint16_t>(((note >> 1) & 0x38) << 8);
    part.frequency = static_cast<uint16_t>(block | fm_f_numbers[semitone]);
}

void fm_pitch(Driver& driver, Part& part)
{
    if (part.frequency == 0 || part.slot_mask == 0)
        return;
    auto block = static_cast<uint16_t>(part.frequency & block_bits);
    // Signed, because portamento and detune may push the F-number below zero or past its block;
    // carry_block brings it back before the write.
    auto f_number = static_cast<int16_t>((part.frequency & f_number_mask) + part.portamento + part.detune);
    // This branch leaves before the LFOs are added, since channel3_pitch adds them operator by
    // operator.
    if (part.channel3_bit && driver.channel3_mode != mode_normal) {
        channel3_pitch(driver, part, block, f_number);
        return;
    }
    if (part.lfo_switch & lfo1_pitch)
        f_number = static_cast<int16_t>(f_number + part.lfo[0].value);
    if (part.lfo_switch & lfo2_pitch)
        f_number = static_cast<int16_t>(f_number + part.lfo[1].value);
    write_frequency(driver, part.port, static_cast<uint8_t>(opn::reg::frequency_high + part.channel),
                    static_cast<uint8_t>(opn::reg::frequency_low + part.channel), carry_block(block, f_number));
}

void fm_volume(Driver& driver, Part& part)
{
    if (part.slot_mask == 0)
        return;
    // volume_push holds the accent's volume plus one, so 0 means no accent and 1 is an accent at
    // volume 0.
    unsigned volume = part.volume_push ? part.volume_push - 1u : part.volume;
    volume &= 0xFF;
    // The effect part keeps its full volume, whatever the level down or fade. For the others a
    // down of 64 turns volume 120 into 120 * 192 / 256 = 90. The fade counts half, so 128 has that
    // same effect.
    if (!part.effect_part) {
        if (driver.fm_down)
            volume = (volume * (256u - driver.fm_down)) >> 8;
        if (driver.fade_volume >= 2)
            volume = (volume * (256u - (driver.fade_volume >> 1))) >> 8;
    }
    // Offsets of operators 4, 3, 2, 1 above 80h: a carrier gets 127 - volume.
    uint8_t offsets[4] = {0x80, 0x80, 0x80, 0x80};
    // Volume 127 gives 80h and leaves the voice's TL as it is. Volume 100 gives 155, so a TL of 10
    // ends as 10 + 155 - 128 = 37.
    auto carrier_offset = static_cast<uint8_t>(255 - volume);
    uint8_t written = part.slot_mask & part.carrier;
    for (int op = 0; op < 4; ++op)
        if (written & (0x80 >> op))
            offsets[op] = carrier_offset;
    // At volume 0 the LFOs are left out, otherwise they could lift a silent part back into
    // hearing.
    if (carrier_offset != 255) {
        for (int which = 0; which < 2; ++which) {
            if (!(part.lfo_switch & (which == 0 ? lfo1_volume : lfo2_volume)))
                continue;
            // An LFO may name modulators too. They join the written operators and start from 80h,
            // so the LFO moves them around the voice's own TL. Both LFOs add up on the same
            // offsets.
            uint8_t lowered = part.lfo[static_cast<size_t>(which)].operators & part.slot_mask;
            written |= lowered;
            for (int op = 0; op < 4; ++op)
                if (lowered & (0x80 >> op))
                    offsets[op] = lfo_lowered(offsets[op], part.lfo[static_cast<size_t>(which)].value);
        }
    }
    // Operators 4, 3, 2, 1: their TL registers and their TL in the part's register-order copy.
    static constexpr uint8_t registers[4] = {0x4C, 0x44, 0x48, 0x40};
    static constexpr int voice_tl[4] = {3, 1, 2, 0};
    for (int op = 0; op < 4; ++op) {
        if (!(written & (0x80 >> op)))
            continue;
        // The sum is held to 255 and then brought down by 80h, stopping at 0, so the written TL
        // stays within 0-127.
        unsigned level = part.slot_tl[static_cast<size_t>(voice_tl[op])] + offsets[op];
        if (level > 255)
            level = 255;
        level = level >= 0x80 ? level - 0x80 : 0;
        write_fm(driver, part, registers[op], static_cast<uint8_t>(level));
    }
}

void fm_key_on(Driver& driver, Part& part)
{
    if (part.note == rest_note)
        return;
    // Parts that share a channel also share this byte. Each adds its own slots, because one key-on
    // write sets all four operators of the channel.
    uint8_t& keys = driver.key_slots[static_cast<size_t>(part.port)][static_cast<size_t>(part.channel)];
    auto slots = static_cast<uint8_t>(keys | part.slot_mask);
    // While the key-on delay runs, only the slots in slot_delay_keep sound. fm_modulation calls
    // this again when the count reaches 0 and the rest join in.
    if (part.slot_delay_count)
        slots &= part.slot_delay_keep;
    keys = slots;
    // Key-on goes through port 0 for both banks; the bank bit picks the channels of port 1.
    driver.out.write(0, opn::reg::key_on, static_cast<uint8_t>(part.channel | (part.port ? bank_bit : 0) | slots));
}

void fm_key_off(Driver& driver, Part& part)
{
    if (part.note == rest_note)
        return;
    uint8_t& keys = driver.key_slots[static_cast<size_t>(part.port)][static_cast<size_t>(part.channel)];
    // Only this part's slots are released; those of other parts on the channel stay keyed on.
    keys = static_cast<uint8_t>(keys & ~part.slot_mask);
    driver.out.write(0, opn::reg::key_on, static_cast<uint8_t>(part.channel | (part.port ? bank_bit : 0) | keys));
}

void sound_fm_note(Driver& driver, Part& part)
{
    // The accent must be settled first, as fm_volume reads volume_push. Key-on follows volume and
    // pitch so that the note does not start with the old ones.
    take_accent(driver, part);
    fm_volume(driver, part);
    fm_pitch(driver, part);
    fm_key_on(driver, part);
    finish_note(driver, part);
}

// After the tick's reading: LFOs, portamento, envelope and what they move.
static void fm_modulation(Driver& driver, Part& part)
{
    // restart_at_key_on wrote the pan bits alone; once the delay has run out, the full byte brings
    // in the hardware LFO's sensitivity.
    if (driver.board.opna && part.hardware_lfo_count && --part.hardware_lfo_count == 0)
        write_fm(driver, part, opn::reg::pan_lfo_sensitivity, part.pan);
    if (part.slot_delay_count && --part.slot_delay_count == 0 && !(part.keyoff_state & 1))
        fm_key_on(driver, part);
    uint8_t changed = 0;
    if (part.lfo_switch) {
        changed = step_modulation(driver, part);
        if (changed & (lfo1_pitch | portamento_on | lfo2_pitch)) {
            // Portamento steps before the pitch is written, so this tick already sounds its new
            // offset.
            if (changed & portamento_on)
                step_portamento(part);
            fm_pitch(driver, part);
        }
    }
    // During a fade the volume is written on every tick, even when no LFO moved it.
    if ((changed & (lfo1_volume | lfo2_volume)) || driver.fade_speed)
        fm_volume(driver, part);
}

void run_fm_tick(Driver& driver, Part& part)
{
    if (!tick_goes_on(driver, part, fm_modulation))
        return;
    if (!part.mask) {
        run_sounding_tick(driver, part, fm_key_off, fm_modulation);
        return;
    }
    // From here on the part is masked: it still counts its lengths and reads its data to keep in
    // time with the others, but keys nothing on.
    part.keyoff_state = keyed_off;
    if (--part.length != 0) {
        count_pass(driver, part);
        return;
    }
    // The effect that masked the part is over: the part plays again from its next note.
    if ((part.mask & masked_by_effect) && !driver.fm_effect_on)
        part.mask &= static_cast<uint8_t>(~masked_by_effect);
    if (part.mask) {
        read_part(driver, part, true);
        count_pass(driver, part);
        return;
    }
    // A portamento lasts for one note, so its bit is cleared before the next data is read.
    part.lfo_switch &= static_cast<uint8_t>(~portamento_on);
    if (read_part(driver, part, false))
        fm_modulation(driver, part);
    count_pass(driver, part);
}

}  // namespace m_songs
