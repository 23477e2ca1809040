// Reading a part's data: commands up to the next note, the end of the part and its loop point.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

// A part that runs this many commands in one reading takes no time: a repeat or loop without
// notes. The driver would hang there; we end the part.
constexpr int largest_commands_per_reading = 16384;
constexpr uint8_t portamento_byte = 0xDA;

void play_note(Driver& driver, Part& part, uint8_t note)
{
    switch (part.kind) {
    case PartKind::fm:
        play_fm_note(driver, part, note);
        break;
    case PartKind::ssg:
        play_ssg_note(driver, part, note);
        break;
    case PartKind::adpcm:
        play_adpcm_note(driver, part, note);
        break;
    case PartKind::rhythm:
        break;
    }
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
    part.address = -1;
    return false;
}

void count_pass(Driver& driver, const Part& part)
{
    if (part.address >= 0)
        driver.loop_work &= part.loop_state;
}

}  // namespace m_songs
