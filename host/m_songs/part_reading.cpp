// Reading a part's data: commands up to the next note, the end of the part and its loop point.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

// A part that runs this many commands in one reading takes no time: a repeat or loop without
// notes. The driver would hang there; we end the part.
constexpr int largest_commands_per_reading = 16384;

void play_note(Driver& driver, Part& part, uint8_t note)
{
    const PartKindWork& work = work_of(part.kind);
    if (!work.set_frequency)
        return;
    note = start_note_modulation(driver, part, note);
    work.set_frequency(part, transposed(part, note));
    part.length = next_byte(part, driver);
    compute_gate(driver, part);
    work.sound_note(driver, part);
}

}  // namespace

uint8_t next_byte(Part& part, const Driver& driver)
{
    return driver.song.at(part.address++);
}

uint16_t next_word(Part& part, const Driver& driver)
{
    uint16_t word = driver.song.word_at(part.address);
    part.address += 2;
    return word;
}

void skip_bytes(Part& part, int count)
{
    part.address += count;
}

bool read_part(Driver& driver, Part& part, bool masked)
{
    for (int budget = largest_commands_per_reading; budget > 0; --budget) {
        uint8_t byte = next_byte(part, driver);
        if (byte < part_end) {
            if (!masked || (part.kind == PartKind::ssg && ssg_resumes(driver, part, byte)))
                play_note(driver, part, byte);
            else
                silent_note(driver, part);
            return false;
        }
        Flow flow = Flow::end_of_part;
        if (byte != part_end) {
            if (masked && byte == portamento_byte && part.kind == PartKind::ssg && ssg_resumes(driver, part, byte))
                masked = false;
            flow = run_command(driver, part, byte);
        }
        switch (flow) {
        case Flow::next:
            continue;
        case Flow::note:
            return false;
        case Flow::masked:
            masked = true;
            continue;
        case Flow::playing:
            masked = false;
            continue;
        case Flow::end_of_part:
            break;
        }
        // The end: the driver marks it in the data, and the part goes back to its loop point.
        --part.address;
        driver.song.set(part.address, part_end);
        part.loop_state = ended;
        part.note = rest_note;
        if (part.loop_address < 0)
            return !masked;
        part.address = part.loop_address;
        part.loop_state = looped;
    }
    part.address = -1;  // a loop that takes no time: the part stops, and C6 does not start it again
    part.stuck = true;
    return false;
}

void count_pass(Driver& driver, const Part& part)
{
    if (part.address >= 0)
        driver.loop_work &= part.loop_state;
}

bool tick_goes_on(Driver& driver, Part& part, void (*modulation)(Driver&, Part&))
{
    if (part.address < 0)
        return false;
    if (!driver.winding_down)
        return true;
    if (!part.mask)
        modulation(driver, part);
    return false;
}

void run_sounding_tick(Driver& driver, Part& part, void (*release)(Driver&, Part&), void (*modulation)(Driver&, Part&))
{
    bool after = true;
    --part.length;
    if (!(part.keyoff_state & 3) && part.length <= part.gate) {
        release(driver, part);
        part.keyoff_state = keyed_off;
    }
    if (part.length == 0) {
        part.lfo_switch &= static_cast<uint8_t>(~portamento_on);
        after = read_part(driver, part, false);
    }
    if (after)
        modulation(driver, part);
    count_pass(driver, part);
}

void start_part_at(Part& part, uint16_t address, uint8_t volume)
{
    part.address = address;
    part.length = 1;
    part.keyoff_state = keyed_off;
    for (SoftLfo& lfo : part.lfo)
        lfo.depth_count = lfo.depth_count_set = 0xFF;
    part.note = part.last_note = rest_note;
    part.volume = volume;
}

}  // namespace m_songs
