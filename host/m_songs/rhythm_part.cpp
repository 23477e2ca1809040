// The rhythm part (K): a list of pattern numbers, each pattern a run of drum hits and rests;
// a hit sounds its lowest drum as an SSG drum and, on the OPNA, every drum on the rhythm section.
#include "host/m_songs/driver_work.h"

#include <utility>

namespace m_songs {
namespace {

constexpr uint8_t end_of_pattern = 0xFF;
constexpr uint8_t command_bit = 0x40;
constexpr uint16_t drum_bits = 0x3FFF;
constexpr int largest_reads_per_tick = 16384;

uint8_t pattern_byte(Driver& driver)
{
    uint8_t byte = driver.pattern < 0 ? end_of_pattern : driver.song.at(driver.pattern, end_of_pattern);
    ++driver.pattern;
    return byte;
}

void hit(Driver& driver, const Part& part, uint16_t drums)
{
    if (driver.board.opna)
        strike_rhythm_section(driver, drums);
    if (driver.fade_volume && driver.board.opna)
        write_rhythm_total(driver);
    if (sampled_drums(driver)) {
        start_sampled_drum(driver, part, drums);  // SSG-PCM drums sound through a fade too
        return;
    }
    if (driver.fade_volume)
        return;  // no SSG drums while the song fades
    int drum = 0;
    while (!(drums & (1u << drum)))
        ++drum;
    start_ssg_effect(driver, static_cast<uint8_t>(drum));
}

// Reads the part's own data at the end of a pattern: its commands and the next pattern's number.
// False when the part ran out.
bool next_pattern(Driver& driver, Part& part, int& budget)
{
    while (--budget > 0) {
        uint8_t byte = next_byte(part, driver);
        if (byte < part_end) {
            driver.pattern = driver.song.word_at(driver.layout.pattern_table + 2 * byte, 0xFF);
            if (!driver.song.holds(driver.pattern))
                driver.pattern = -1;
            return true;
        }
        if (byte == part_end || run_command(driver, part, byte) == Flow::end_of_part) {
            --part.address;
            driver.song.set(part.address, part_end);
            part.loop_state = ended;
            if (part.loop_address < 0) {
                driver.pattern = -1;
                return false;
            }
            part.address = part.loop_address;
            part.loop_state = looped;
        }
    }
    return false;
}

}  // namespace

void run_rhythm_tick(Driver& driver, Part& part)
{
    if (part.address < 0)
        return;
    if (--part.length != 0) {
        count_pass(driver, part);
        return;
    }
    int budget = largest_reads_per_tick;
    for (;;) {
        if (--budget <= 0) {
            part.address = -1;
            return;
        }
        uint8_t byte = pattern_byte(driver);
        if (byte == end_of_pattern) {
            if (!next_pattern(driver, part, budget)) {
                if (budget <= 0)
                    part.address = -1;
                break;
            }
            continue;
        }
        if (byte >= part_end && (byte & command_bit)) {
            // A command inside the pattern reads its operands from the pattern.
            std::swap(part.address, driver.pattern);
            run_command(driver, part, byte);
            std::swap(part.address, driver.pattern);
            continue;
        }
        if (byte >= part_end) {
            auto drums = static_cast<uint16_t>(((byte << 8) | pattern_byte(driver)) & drum_bits);
            if (!part.mask && drums)
                hit(driver, part, drums);
        }
        part.length = pattern_byte(driver);
        break;
    }
    if (part.address < 0)
        return;
    driver.tie = false;
    driver.accent_fresh = 0;
    count_pass(driver, part);
}

}  // namespace m_songs
