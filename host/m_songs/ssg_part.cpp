// An SSG part on its tick: length and gate, its notes, tone periods, volume and mixer key-on.
#include "host/m_songs/driver_work.h"

#include "host/m_songs/driver_tables.h"
#include "host/opn/register_map.h"

namespace m_songs {
namespace {

constexpr uint16_t highest_period = 0x0FFF;
constexpr uint8_t top_volume = 15;
constexpr uint8_t ssg_effect_idle = 0x80;  // bit 7 of the effect number: none sounds

// The mixer bits of the part's channel: tone and noise.
uint8_t channel_bits(const Part& part)
{
    return static_cast<uint8_t>((1u << part.channel) | (8u << part.channel));
}

// A pitch move scaled by the period (`DX1`): (period * amount) >> 12, one more away from zero.
int16_t scaled_move(int16_t period, int16_t amount)
{
    auto product = static_cast<uint32_t>(int32_t{period} * amount) << 4;
    auto move = static_cast<int16_t>(product >> 16);
    return static_cast<int16_t>(move < 0 ? move - 1 : move + 1);
}

void key_on(Driver& driver, Part& part)
{
    if (part.note == rest_note)
        return;
    uint8_t bits = channel_bits(part);
    auto mixer = static_cast<uint8_t>((driver.out.mixer() | bits) & ~(bits & part.tone_noise));
    driver.out.write(0, opn::reg::ssg_mixer, mixer);
    if (driver.noise != driver.noise_written && (driver.effect.number & ssg_effect_idle)) {
        driver.out.write(0, opn::reg::ssg_noise_period, driver.noise);
        driver.noise_written = driver.noise;
    }
}

}  // namespace

void ssg_set_frequency(Part& part, uint8_t note)
{
    uint8_t semitone = note & 0x0F;
    if (semitone >= semitones) {
        part.note = rest_note;
        if (!(part.lfo_switch & (lfo1_pitch | lfo2_pitch)))
            part.frequency = 0;
        return;
    }
    part.note = note;
    unsigned octave = note >> 4;
    uint16_t period = ssg_periods[semitone];
    uint16_t halved = static_cast<uint16_t>(period >> octave);
    // The last bit shifted out rounds up.
    if (octave > 0 && ((period >> (octave - 1)) & 1))
        ++halved;
    part.frequency = halved;
}

void ssg_pitch(Driver& driver, Part& part)
{
    if (part.frequency == 0)
        return;
    auto period = static_cast<int16_t>(part.frequency + part.portamento);
    int16_t lfo = 0;
    if (part.lfo_switch & lfo1_pitch)
        lfo = static_cast<int16_t>(lfo + part.lfo[0].value);
    if (part.lfo_switch & lfo2_pitch)
        lfo = static_cast<int16_t>(lfo + part.lfo[1].value);
    if (!part.scaled_detune) {
        period = static_cast<int16_t>(period - part.detune - lfo);
    } else {
        if (part.detune != 0)
            period = static_cast<int16_t>(period - scaled_move(period, part.detune));
        if (lfo != 0)
            period = static_cast<int16_t>(period - scaled_move(period, lfo));
    }
    auto value = static_cast<uint16_t>(period);
    if (value > highest_period)
        value = (value & 0x8000) ? 0 : highest_period;
    auto fine = static_cast<uint8_t>(opn::reg::ssg_tone_fine + 2 * part.channel);
    driver.out.write(0, fine, static_cast<uint8_t>(value));
    driver.out.write(0, static_cast<uint8_t>(fine + 1), static_cast<uint8_t>(value >> 8));
}

void ssg_volume(Driver& driver, Part& part)
{
    const SoftEnvelope& envelope = part.envelope;
    if (envelope.phase == SoftEnvelope::none)
        return;
    if (envelope.phase == SoftEnvelope::second_kind && envelope.stage == 0)
        return;
    unsigned volume = part.volume_push ? part.volume_push - 1u : part.volume;
    if (driver.ssg_down)
        volume = (volume * (256u - driver.ssg_down)) >> 8;
    if (driver.fade_volume)
        volume = (volume * (256u - driver.fade_volume)) >> 8;
    int level = 0;
    bool with_lfo = false;
    if (volume != 0) {
        if (envelope.phase == SoftEnvelope::second_kind) {
            if (envelope.level != 0) {
                unsigned scaled = (volume & 0xFF) * (envelope.level + 1u);
                level = static_cast<uint8_t>(scaled) >> 4;
                if (scaled & 0x08)
                    ++level;
                with_lfo = true;
            }
        } else {
            // Added in a byte, as the driver does: a volume of 128 and up reads as negative.
            auto sum = static_cast<int8_t>(static_cast<uint8_t>(volume) + envelope.value);
            level = sum < 0 ? 0 : sum;
            with_lfo = level != 0;
            if (level > top_volume)
                level = top_volume;
        }
    }
    if (with_lfo && (part.lfo_switch & (lfo1_volume | lfo2_volume))) {
        int lfo = 0;
        if (part.lfo_switch & lfo1_volume)
            lfo += part.lfo[0].value;
        if (part.lfo_switch & lfo2_volume)
            lfo += part.lfo[1].value;
        auto sum = static_cast<int16_t>(level + lfo);
        level = sum < 0 ? 0 : sum > top_volume ? top_volume : sum;
    }
    driver.out.write(0, static_cast<uint8_t>(opn::reg::ssg_level + part.channel), static_cast<uint8_t>(level));
}

void sound_ssg_note(Driver& driver, Part& part)
{
    take_accent(driver, part);
    ssg_volume(driver, part);
    ssg_pitch(driver, part);
    key_on(driver, part);
    finish_note(driver, part);
}

// A note of part I while an SSG drum has its channel: a sounding note stops the drum and the
// part plays again.
bool ssg_resumes(Driver& driver, Part& part, uint8_t byte)
{
    if (!(part.mask & masked_by_effect) || driver.effect.priority >= 2 || (byte & 0x0F) == 0x0F)
        return false;
    if (driver.effect.priority == 1)
        stop_ssg_effect(driver);
    part.mask &= static_cast<uint8_t>(~masked_by_effect);
    return part.mask == 0;
}

// After the tick's reading: LFOs, portamento, envelope and what they move.
static void ssg_modulation(Driver& driver, Part& part)
{
    step_pitch_and_volume(driver, part, ssg_pitch, ssg_volume);
}

// At its gate an SSG note goes on to its envelope's release.
static void release_ssg_note(Driver&, Part& part)
{
    release_envelope(part);
}

void run_ssg_tick(Driver& driver, Part& part)
{
    if (!tick_goes_on(driver, part, ssg_modulation))
        return;
    if (!part.mask) {
        run_sounding_tick(driver, part, release_ssg_note, ssg_modulation);
        return;
    }
    part.keyoff_state = keyed_off;
    if (--part.length == 0) {
        part.lfo_switch &= static_cast<uint8_t>(~portamento_on);
        read_part(driver, part, true);
    }
    count_pass(driver, part);
}

}  // namespace m_songs
