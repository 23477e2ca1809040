// FM effects (`N`): they take FM channel 6 (channel 3 on the 26K) for the driver's loaded effect
// data. A song brings no effect data, so an effect is empty: the channel falls silent until the
// next timer-A tick gives the voice back, and its parts sound again from their next notes.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/driver_tables.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t centre = reg::pan_left | reg::pan_right;

}  // namespace

void start_fm_effect(Driver& driver, uint8_t number)
{
    (void)number;
    if (driver.effect_part < 0)
        return;
    if (driver.fm_effect_on)
        stop_fm_effect(driver);
    driver.fm_effect_on = true;
    for (int index : driver.effect_targets)
        driver.parts[static_cast<size_t>(index)].mask |= masked_by_effect;
    Part& effect = driver.parts[static_cast<size_t>(driver.effect_part)];
    effect.slot_mask = 0xF0;
    effect.voice_mask = 0xFF;
    if (driver.board.opna) {
        effect.pan = centre;
        write_fm(driver, effect, opn::reg::pan_lfo_sensitivity, centre);
    } else {
        driver.channel3_mode_kept = driver.channel3_mode;
        driver.channel3_mode = mode_normal;
    }
}

void stop_fm_effect(Driver& driver)
{
    if (!driver.fm_effect_on || driver.effect_part < 0)
        return;
    driver.fm_effect_on = false;
    silence_fm_part(driver, driver.parts[static_cast<size_t>(driver.effect_part)]);
    for (int index : driver.effect_targets)
        reset_voice(driver, driver.parts[static_cast<size_t>(index)]);
    if (!driver.board.opna) {
        driver.channel3_mode = driver.channel3_mode_kept;
        driver.out.write(0, opn::reg::timer_control, driver.channel3_mode & mode_written_bits);
    }
}

void play_fm_effect(Driver& driver)
{
    // The effect's data ends at its first step.
    if (driver.fm_effect_on)
        stop_fm_effect(driver);
}

}  // namespace m_songs
