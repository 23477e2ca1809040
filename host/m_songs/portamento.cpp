// Portamento `{ab}n`: note a sounds with length n and slides to b by an even step each tick,
// the remainder spread one unit a tick over the first ticks.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

constexpr int block_f_numbers = 0x026A;  // what one block counts in the F-number's distance

int distance(const Part& part, uint16_t from, uint16_t to)
{
    if (part.kind != PartKind::fm)
        return static_cast<int16_t>(to - from);
    int blocks = static_cast<int8_t>(((to & 0x3800) >> 8) - ((from & 0x3800) >> 8)) >> 3;
    return static_cast<int16_t>(block_f_numbers * blocks + ((to & 0x7FF) - (from & 0x7FF)));
}

}  // namespace

Flow portamento_command(Driver& driver, Part& part)
{
    if (part.mask) {
        skip_bytes(part, 1);  // masked, the second note is read as a plain note
        return Flow::next;
    }
    const PartKindWork& work = work_of(part.kind);
    uint8_t first = start_note_modulation(driver, part, next_byte(part, driver));
    if (work.set_frequency)
        work.set_frequency(part, transposed(part, first));
    uint16_t from = part.frequency;
    uint8_t from_note = part.note;
    uint8_t second = next_byte(part, driver);
    if (work.set_frequency)
        work.set_frequency(part, transposed(part, second));
    uint16_t to = part.frequency;
    part.note = from_note;
    part.frequency = from;
    part.length = next_byte(part, driver);
    compute_gate(driver, part);
    // A length of 0 lasts 256 ticks (the driver divides by zero there).
    int ticks = part.length ? part.length : 256;
    int total = distance(part, from, to);
    part.portamento_step = static_cast<int16_t>(total / ticks);
    part.portamento_rest = static_cast<int16_t>(total % ticks);
    part.lfo_switch |= portamento_on;
    if (work.sound_note)
        work.sound_note(driver, part);
    return Flow::note;
}

void step_portamento(Part& part)
{
    part.portamento = static_cast<int16_t>(part.portamento + part.portamento_step);
    if (part.portamento_rest > 0) {
        --part.portamento_rest;
        ++part.portamento;
    } else if (part.portamento_rest < 0) {
        ++part.portamento_rest;
        --part.portamento;
    }
}

}  // namespace m_songs
