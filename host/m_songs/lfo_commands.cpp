// The software LFO commands of both LFOs: parameters, switch, wave, depth change and timing.
#include "host/m_songs/driver_work.h"

namespace m_songs {
namespace {

// Reads delay, speed, step and count in that order. Each byte goes into the running value and into
// its `_set` copy, and the restart comes last so that it finds all four new values.
void set_lfo(Driver& driver, Part& part, SoftLfo& lfo)
{
    lfo.delay = lfo.delay_set = next_byte(part, driver);
    lfo.speed = lfo.speed_set = next_byte(part, driver);
    lfo.step = lfo.step_set = next_byte(part, driver);
    lfo.count = lfo.count_set = next_byte(part, driver);
    restart_lfo(lfo);
}

// The speed has a running value and a kept one, the depth change just one. The LFO is not
// restarted.
void set_depth_change(Driver& driver, Part& part, SoftLfo& lfo)
{
    lfo.depth_speed = lfo.depth_speed_set = next_byte(part, driver);
    lfo.depth_change = next_byte(part, driver);
}

void switch_lfo(Driver& driver, Part& part, int which)
{
    uint8_t value = next_byte(part, driver);
    // The first LFO's switch is in bits 0-2 of lfo_switch, the second's in bits 4-6; the masks
    // keep all other bits. A value above 7 counts as 1 for the first LFO, while the second takes
    // its low three bits: 0Ah gives 1 or 2.
    if (which == 0) {
        if (value & 0xF8)
            value = 1;
        part.lfo_switch = static_cast<uint8_t>((part.lfo_switch & 0xF8) | (value & 7));
    } else {
        part.lfo_switch = static_cast<uint8_t>((part.lfo_switch & 0x8F) | ((value & 7) << 4));
    }
    restart_lfo(part.lfo[static_cast<size_t>(which)]);
    if (part.kind == PartKind::fm)
        update_channel3_mode(driver, part);
}

void set_depth_count(Driver& driver, Part& part)
{
    uint8_t value = next_byte(part, driver);
    // Bit 7 picks the second LFO and the rest is the count: 83h is three for the second, 80h is
    // for ever.
    SoftLfo& lfo = part.lfo[value & 0x80 ? 1 : 0];
    value &= 0x7F;
    // 0 is for ever (255, which never counts down).
    lfo.depth_count = lfo.depth_count_set = value == 0 ? 255 : value;
}

}  // namespace

// Returns true once the command and its operands are used up. For any other command it reads
// nothing and returns false, so the caller can still handle it or skip its operands.
bool lfo_command(Driver& driver, Part& part, uint8_t command)
{
    SoftLfo& first = part.lfo[0];
    SoftLfo& second = part.lfo[1];
    switch (command) {
    case 0xF2:
        set_lfo(driver, part, first);
        return true;
    case 0xBF:
        set_lfo(driver, part, second);
        return true;
    case 0xC2:
        first.delay = first.delay_set = next_byte(part, driver);
        restart_lfo(first);
        return true;
    case 0xB9:
        second.delay = second.delay_set = next_byte(part, driver);
        restart_lfo(second);
        return true;
    case 0xF1:
        switch_lfo(driver, part, 0);
        return true;
    case 0xBE:
        switch_lfo(driver, part, 1);
        return true;
    case 0xD6:
        set_depth_change(driver, part, first);
        return true;
    case 0xBD:
        set_depth_change(driver, part, second);
        return true;
    case 0xCB:
        // A new wave does not restart the LFO, unlike a new delay.
        first.wave = next_byte(part, driver);
        return true;
    case 0xBC:
        second.wave = next_byte(part, driver);
        return true;
    case 0xCA:
        first.on_timer_a = next_byte(part, driver) & 1;
        return true;
    case 0xBB:
        second.on_timer_a = next_byte(part, driver) & 1;
        return true;
    case 0xB7:
        set_depth_count(driver, part);
        return true;
    default:
        return false;
    }
}

}  // namespace m_songs
