// What every note shares: transposition, the gate, the one-note accent, and the restart of its
// LFOs and envelope.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/driver_tables.h"

namespace m_songs {
namespace {

constexpr uint8_t slur = 0xC1;
constexpr uint8_t tie_command = 0xFB;
constexpr uint8_t random_range_mask = 0x7F;
constexpr uint8_t random_below_bit = 0x80;
// Serves both as the 15-bit mask of the seed and as the divisor that scales it.
constexpr uint16_t random_modulus = 32767;

uint8_t rotate_nibbles(uint8_t value)
{
    return static_cast<uint8_t>((value << 4) | (value >> 4));
}

// The key-on restart: hardware LFO delay, key-on delay, and each LFO not left free running.
void restart_at_key_on(Driver& driver, Part& part)
{
    if (part.kind == PartKind::fm && driver.board.opna) {
        part.hardware_lfo_count = part.hardware_lfo_delay;
        if (part.hardware_lfo_count)
            write_fm(driver, part, reg::pan_lfo_sensitivity, part.pan & (reg::pan_left | reg::pan_right));
    }
    // Set before the note's key-on, since fm_key_on looks at this count to hold slots back.
    part.slot_delay_count = part.slot_delay;
    if (part.lfo_switch & (lfo1_pitch | lfo1_volume)) {
        // A free-running LFO keeps its place across notes, but it still takes one step here, like
        // a restarted one.
        if (!(part.lfo_switch & lfo1_free))
            restart_lfo(part.lfo[0]);
        step_lfo(driver, part, 0);
    }
    if (part.lfo_switch & (lfo2_pitch | lfo2_volume)) {
        if (!(part.lfo_switch & lfo2_free))
            restart_lfo(part.lfo[1]);
        step_lfo(driver, part, 1);
    }
}

}  // namespace

uint8_t transposed(const Part& part, uint8_t note)
{
    if ((note & 0x0F) == 0x0F)
        return note;
    // The two transpositions add up in eight bits, and bit 7 of the sum means downwards.
    auto shift = static_cast<uint8_t>(part.transpose + part.master_transpose);
    if (shift == 0)
        return note;
    auto semitone = static_cast<uint8_t>(note & 0x0F);
    auto octave = static_cast<uint8_t>(note >> 4);
    if (shift & 0x80) {
        // A sum below 256 had no carry, so the semitone fell below 0: borrow an octave and try
        // again. Note 41h with FDh (-3) gives 254, then 254 + 12 = 266, so semitone 10 one octave
        // down: 3Ah.
        unsigned sum = semitone + shift;
        semitone = static_cast<uint8_t>(sum);
        while (sum < 256) {
            --octave;
            sum = semitone + semitones;
            semitone = static_cast<uint8_t>(sum);
        }
    } else {
        semitone = static_cast<uint8_t>(semitone + shift);
        while (semitone >= semitones) {
            ++octave;
            semitone -= semitones;
        }
    }
    // Going below octave 0 wraps the octave to FFh, and the rotation then leaves Fh in the low
    // nibble, which reads as a rest.
    return static_cast<uint8_t>(rotate_nibbles(octave) | semitone);
}

void compute_gate(Driver& driver, Part& part)
{
    // The slur byte is consumed here and gives gate 0, whatever the part's gate settings.
    if (driver.song.at(part.address) == slur) {
        ++part.address;
        part.gate = 0;
        return;
    }
    uint8_t gate = part.gate_ticks;
    // The fraction is in 256ths of the length: length 48 with 64 adds 12 ticks.
    if (part.gate_fraction)
        gate = static_cast<uint8_t>(gate + ((part.length * part.gate_fraction) >> 8));
    if (part.gate_random) {
        // Bits 0-6 set the random range and bit 7 subtracts the amount, stopping at 0.
        auto amount = static_cast<uint8_t>(random_below(driver, (part.gate_random & random_range_mask) + 1));
        if (part.gate_random & random_below_bit)
            gate = gate >= amount ? static_cast<uint8_t>(gate - amount) : 0;
        else
            gate = static_cast<uint8_t>(gate + amount);
    }
    // At least `shortest` ticks are kept out of the gate: with length 10 and shortest 4 it is 6 at
    // most. A note shorter than that gets gate 0.
    if (part.shortest) {
        if (part.length < part.shortest) {
            part.gate = 0;
            return;
        }
        auto longest_gate = static_cast<uint8_t>(part.length - part.shortest);
        if (gate >= longest_gate)
            gate = longest_gate;
    }
    part.gate = gate;
}

void take_accent(Driver& driver, Part& part)
{
    // A rest leaves the accent alone, so it can wait for the next real note.
    if (part.volume_push == 0 || part.note == rest_note)
        return;
    // A fresh accent has 1 here and reaches 0. Otherwise the count was 0 and the step makes it
    // nonzero, so the accent was for an earlier note and is dropped.
    if (--driver.accent_fresh == 0)
        return;  // set just before this note: it is this note's
    driver.accent_fresh = 0;
    part.volume_push = 0;
}

void finish_note(Driver& driver, Part& part)
{
    driver.tie = false;
    driver.accent_fresh = 0;
    // Only looks ahead, without moving the address; the tie command itself is still to be read.
    part.keyoff_state = driver.song.at(part.address) == tie_command ? tied : 0;
}

void silent_note(Driver& driver, Part& part)
{
    part.frequency = 0;
    part.note = rest_note;
    part.last_note = rest_note;
    part.length = next_byte(part, driver);
    // The same test as in take_accent: an accent given just before this rest is kept, an older one
    // ends.
    if (--driver.accent_fresh != 0)
        part.volume_push = 0;
    driver.tie = false;
    driver.accent_fresh = 0;
}

uint16_t random_below(Driver& driver, uint16_t range)
{
    // The next seed follows from the last one alone, so equal seeds give equal sequences. Seed
    // 1000 becomes 29627, and range 4 then gives 3. The product is taken in 32 bits, as it would
    // not fit in 16.
    driver.seed = static_cast<uint16_t>((static_cast<uint16_t>(259u * driver.seed) + 3u) & random_modulus);
    return static_cast<uint16_t>((uint32_t{driver.seed} * range) / random_modulus);
}

uint8_t start_note_modulation(Driver& driver, Part& part, uint8_t note)
{
    // Low nibble Ch repeats the last note. It is replaced before last_note is stored, so repeats
    // can follow one another.
    if ((note & 0x0F) == 0x0C)
        note = part.last_note;
    part.last_note = note;
    bool has_envelope = part.kind != PartKind::fm;
    if ((note & 0x0F) != 0x0F) {
        // The old glide offset is dropped for tied notes too; only the restart of envelope and
        // LFOs depends on the tie.
        part.portamento = 0;
        if (!driver.tie) {
            if (has_envelope)
                restart_envelope(driver, part);
            restart_at_key_on(driver, part);
            return note;
        }
    }
    // A rest or a tied note: the LFOs and envelope run on one step.
    if (has_envelope)
        step_envelope(driver, part);
    if (part.lfo_switch & (lfo1_pitch | lfo1_volume))
        step_lfo(driver, part, 0);
    if (part.lfo_switch & (lfo2_pitch | lfo2_volume))
        step_lfo(driver, part, 1);
    return note;
}

}  // namespace m_songs
