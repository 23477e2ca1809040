// SSG effects on SSG channel 3, stepped by timer A: the rhythm part's SSG drums and `n`. While
// one sounds, part I is masked.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/pcm_devices.h"
#include "host/m_songs/ssg_drums.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint8_t end_of_effect = 0xFF;

// Replaces channel 3's bits alone, so the tone and noise switches of the other channels stay as
// they are.
uint8_t channel3_mixer(uint8_t mixer, uint8_t bits)
{
    return static_cast<uint8_t>((mixer & ~channel3_mixer_bits) | bits);
}

// Reads one step and writes its registers; at the end mark the effect ends.
void start_step(Driver& driver)
{
    SsgEffect& effect = driver.effect;
    const uint8_t* step = effect.step;
    if (step[0] == end_of_effect) {
        stop_ssg_effect(driver);
        return;
    }
    effect.ticks = step[0];
    // Each channel has two tone registers, so channel 3's lie 4 past the first channel's.
    driver.out.write(0, opn::reg::ssg_tone_fine + 4, step[1]);
    driver.out.write(0, opn::reg::ssg_tone_coarse + 4, step[2]);
    effect.tone = static_cast<uint16_t>(step[1] | (step[2] << 8));
    effect.noise = step[3];
    driver.out.write(0, opn::reg::ssg_noise_period, step[3]);
    // Keeps the record of the chip's noise period true, so that a later key-on of a part can tell
    // that its own period must be written again.
    driver.noise_written = step[3];
    // Mixer bit 0 and 3 of the step turn channel 3's tone and noise off.
    auto bits = static_cast<uint8_t>(((step[4] << 2) | (step[4] >> 6)) & channel3_mixer_bits);
    // The step's bits are moved to channel 3's places: 08h becomes 20h, noise off, and 01h becomes
    // 04h, tone off.
    driver.out.write(0, opn::reg::ssg_mixer, channel3_mixer(driver.out.mixer(), bits));
    driver.out.write(0, channel3_volume, step[5]);
    driver.out.write(0, opn::reg::ssg_envelope_fine, step[6]);
    driver.out.write(0, opn::reg::ssg_envelope_coarse, step[7]);
    // Writing the shape restarts the envelope, so it comes after the period and volume.
    driver.out.write(0, opn::reg::ssg_envelope_shape, step[8]);
    effect.tone_sweep = static_cast<int8_t>(step[9]);
    effect.noise_sweep = step[10];
    effect.noise_sweep_count = step[10] & 0x0F;
    // Points past this step, so the next call finds either another step or the end mark.
    effect.step = step + ssg_effect_step_bytes;
}

// Runs on the ticks between two steps: the tone moves every time, the noise only when its own
// count runs out.
void sweep(Driver& driver)
{
    SsgEffect& effect = driver.effect;
    effect.tone = static_cast<uint16_t>(effect.tone + effect.tone_sweep);
    driver.out.write(0, opn::reg::ssg_tone_fine + 4, static_cast<uint8_t>(effect.tone));
    driver.out.write(0, opn::reg::ssg_tone_coarse + 4, static_cast<uint8_t>(effect.tone >> 8));
    driver.out.write(0, opn::reg::ssg_mixer, driver.out.mixer());
    if (effect.noise_sweep == 0 || --effect.noise_sweep_count != 0)
        return;
    effect.noise_sweep_count = effect.noise_sweep & 0x0F;
    // The shift keeps the high nibble's sign: 12h moves the noise period by 1, F2h by -1.
    effect.noise = static_cast<uint8_t>(effect.noise + (static_cast<int8_t>(effect.noise_sweep) >> 4));
    driver.out.write(0, opn::reg::ssg_noise_period, effect.noise);
    driver.noise_written = effect.noise;
}

}  // namespace

void start_ssg_effect(Driver& driver, uint8_t number)
{
    const uint8_t* steps = ssg_drum_steps(number);
    if (!steps)
        return;  // effects past the drums have no data here
    driver.effect.number = number;
    // Only a higher priority keeps the new effect out; one of equal priority is replaced at once.
    if (driver.effect.priority > ssg_drum_priority)
        return;
    // A negative `ssg3` means there is no part to mask.
    if (driver.ssg3 >= 0)
        driver.parts[static_cast<size_t>(driver.ssg3)].mask |= masked_by_effect;
    driver.effect.step = steps;
    start_step(driver);
    // If the first byte was the end mark, `start_step` has already stopped the effect and cleared
    // `step`; the priority must then stay 0.
    if (driver.effect.step)
        driver.effect.priority = ssg_drum_priority;
}

void stop_ssg_effect(Driver& driver)
{
    if (driver.devices && driver.devices->drums)
        driver.devices->drums->stop();
    driver.effect.sampled_ticks = 0;
    driver.out.write(0, channel3_volume, 0);
    driver.out.write(0, opn::reg::ssg_mixer, channel3_mixer(driver.out.mixer(), channel3_mixer_bits));
    driver.effect.priority = 0;
    // Bit 7 set reads as idle in the SSG parts' key-on, which may then write their noise period
    // again.
    driver.effect.number = 0xFF;
    driver.effect.step = nullptr;
}

// Expects one call per timer-A tick. While `sampled_ticks` runs, the register steps are left
// alone, and its end stops the effect.
void play_ssg_effect(Driver& driver)
{
    if (driver.effect.sampled_ticks) {
        if (--driver.effect.sampled_ticks == 0)
            stop_ssg_effect(driver);
        return;
    }
    if (driver.effect.priority == 0 || !driver.effect.step)
        return;
    // A step of 10 ticks is swept 9 times; the tenth call reads the next step.
    if (--driver.effect.ticks != 0)
        sweep(driver);
    else
        start_step(driver);
}

}  // namespace m_songs
