// The OPNA's rhythm section: the commands any part may hold (key-on and dump, levels, pan,
// total level), and the strikes of the rhythm part's drums.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/driver_tables.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t dump_bit = 0x80;
constexpr uint8_t instrument_count = 6;
constexpr uint8_t level_bits = 0x1F;
constexpr uint8_t highest_total = 63;
constexpr uint8_t highest_level = 31;
constexpr uint8_t cymbal_dump = 0x84;
constexpr uint8_t hi_hat_key = 0x08;

// Instruments are numbered 1-6 in the commands; anything else names none.
uint8_t* instrument(Driver& driver, unsigned number)
{
    // Instruments 0 and 7, which the three-bit field of EAh and E9h can also name, come back as
    // null, so callers must test for it.
    return number >= 1 && number <= instrument_count ? &driver.rhythm_instruments[number - 1] : nullptr;
}

void write_instrument(Driver& driver, unsigned number)
{
    driver.out.write(0, static_cast<uint8_t>(opn::reg::rhythm_instrument_first + number - 1),
                     driver.rhythm_instruments[number - 1]);
}

void key(Driver& driver, uint8_t value)
{
    auto keys = static_cast<uint8_t>(value & driver.rhythm_mask);
    if (keys == 0)
        return;
    if (driver.fade_volume)
        write_rhythm_total(driver);
    // A strike from strike_rhythm_section writes its own pan and level without touching
    // rhythm_instruments, so the kept levels are written again before the key-on. A value of 05h
    // rewrites instruments 1 and 3, then strikes them.
    if (!(keys & dump_bit))
        for (unsigned number = 1; number <= instrument_count; ++number)
            if (keys & (1u << (number - 1)))
                write_instrument(driver, number);
    driver.out.write(0, opn::reg::rhythm_key, keys);
    if (keys & dump_bit)
        driver.rhythm_struck &= static_cast<uint8_t>(~keys);
    else
        driver.rhythm_struck |= keys;
}

void set_total(Driver& driver, uint8_t value)
{
    // The lowering is worked into the stored total: 48 with rhythm_down at 64 is kept as 48 * 192
    // / 256 = 36, and later E6h steps start from there.
    if (driver.rhythm_down)
        value = static_cast<uint8_t>((value * (256u - driver.rhythm_down)) >> 8);
    driver.rhythm_total = value;
    write_rhythm_total(driver);
}

// A level moved in a byte, as the driver adds: past the top it holds there, below 0 (a byte of
// 80h and up) at 0.
uint8_t moved_level(uint8_t level, int8_t delta, uint8_t highest)
{
    // From level 5 a step of -10 wraps to 251, whose top bit marks it as below 0; from 60 a step
    // of 10 gives 70, which holds at 63.
    auto sum = static_cast<uint8_t>(level + delta);
    if (sum <= highest)
        return sum;
    return (sum & 0x80) ? 0 : highest;
}

}  // namespace

void write_rhythm_total(Driver& driver)
{
    // The fade scales only the byte sent and not rhythm_total, so repeated writes don't compound
    // it: 48 with fade_volume at 128 goes out as 24 each time.
    unsigned total = driver.rhythm_total;
    if (driver.fade_volume)
        total = (total * (256u - driver.fade_volume)) >> 8;
    driver.out.write(0, opn::reg::rhythm_total_level, static_cast<uint8_t>(total));
}

// Operands are read before the board is tested, so that on the OPN too the part's address lands on
// the next command. False means the command isn't one of these and no operand was taken.
bool rhythm_section_command(Driver& driver, Part& part, uint8_t command)
{
    bool opna = driver.board.opna;
    switch (command) {
    case 0xEB: {
        uint8_t value = next_byte(part, driver);
        if (opna)
            key(driver, value);
        return true;
    }
    case 0xEA:
    case 0xE9: {
        uint8_t value = next_byte(part, driver);
        // The top three bits name the instrument and the low bits hold the value: 5Fh with EAh
        // sets instrument 2 to level 31, and 43h with E9h gives it both pan bits.
        uint8_t* byte = instrument(driver, value >> 5);
        if (!opna || !byte)
            return true;
        if (command == 0xEA)
            *byte = static_cast<uint8_t>((*byte & 0xC0) | (value & level_bits));
        else
            *byte = static_cast<uint8_t>((*byte & level_bits) | ((value & 3) << 6));
        write_instrument(driver, value >> 5);
        return true;
    }
    case 0xE8: {
        uint8_t value = next_byte(part, driver);
        if (opna)
            set_total(driver, value);
        return true;
    }
    case 0xE6: {
        auto delta = static_cast<int8_t>(next_byte(part, driver));
        if (opna) {
            driver.rhythm_total = moved_level(driver.rhythm_total, delta, highest_total);
            write_rhythm_total(driver);
        }
        return true;
    }
    case 0xE5: {
        uint8_t number = next_byte(part, driver);
        auto delta = static_cast<int8_t>(next_byte(part, driver));
        uint8_t* byte = instrument(driver, number);
        if (!opna || !byte)
            return true;
        uint8_t level = moved_level(*byte & level_bits, delta, highest_level);
        *byte = static_cast<uint8_t>((*byte & 0xE0) | level);
        write_instrument(driver, number);
        return true;
    }
    default:
        return false;
    }
}

void strike_rhythm_section(Driver& driver, uint16_t drums)
{
    for (int drum = 0; drum < rhythm_drum_count; ++drum) {
        if (!(drums & (1u << drum)))
            continue;
        const RhythmShot& shot = rhythm_shots[static_cast<size_t>(drum)];
        driver.out.write(0, shot.instrument_register, shot.pan_level);
        auto keys = static_cast<uint8_t>(shot.key & driver.rhythm_mask);
        if (keys == 0)
            continue;
        if (keys & dump_bit) {
            // A key with the dump bit damps the cymbal first and then strikes the hi-hat in a
            // second write, since one key byte either strikes or dumps. If the mask holds the
            // hi-hat back, the dump still goes out.
            driver.out.write(0, opn::reg::rhythm_key, cymbal_dump);
            keys = hi_hat_key & driver.rhythm_mask;
            if (keys == 0)
                continue;
        }
        driver.out.write(0, opn::reg::rhythm_key, keys);
    }
}

}  // namespace m_songs
