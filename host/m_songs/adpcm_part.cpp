// The ADPCM part (J) on ADPCM-B: samples of the bank by `@`, delta-N pitches, volume and pan,
// repeat and release addresses, key-on and key-off on the second register bank. The PCM parts
// on the devices beside the chip read the same commands (device_pcm_part.cpp).
#include "host/m_songs/driver_work.h"

#include <algorithm>

#include "host/m_songs/driver_tables.h"
#include "host/opn/register_map.h"
#include "host/pcm_sources/eight_channel_pcm.h"

namespace m_songs {
namespace {

constexpr int bank = 1;
constexpr uint8_t eight_bit_memory = opn::reg::adpcm_eight_bit_memory;
constexpr uint8_t reset_with_memory = opn::reg::adpcm_external_memory | opn::reg::adpcm_reset;
constexpr uint8_t play = opn::reg::adpcm_start | opn::reg::adpcm_external_memory;
constexpr uint8_t play_repeating = play | opn::reg::adpcm_repeat;
constexpr uint16_t no_release = 0x8000;
constexpr uint8_t top_octave_nibble = 5;
constexpr uint8_t top_level = 255;

void write(Driver& driver, uint8_t address, uint8_t data)
{
    driver.out.write(bank, address, data);
}

void write_addresses(Driver& driver, uint16_t start, uint16_t stop)
{
    write(driver, opn::reg::adpcm_start_low, static_cast<uint8_t>(start));
    write(driver, opn::reg::adpcm_start_high, static_cast<uint8_t>(start >> 8));
    write(driver, opn::reg::adpcm_stop_low, static_cast<uint8_t>(stop));
    write(driver, opn::reg::adpcm_stop_high, static_cast<uint8_t>(stop >> 8));
}

void key_on(Driver& driver, Part& part)
{
    if (part.note == rest_note)
        return;
    if (part.route != PcmRoute::adpcm_b) {
        device_key_on(driver, part);
        return;
    }
    const AdpcmVoice& voice = driver.adpcm;
    write(driver, opn::reg::adpcm_control2, eight_bit_memory);
    write(driver, opn::reg::adpcm_control1, reset_with_memory);
    write_addresses(driver, voice.start, voice.stop);
    bool repeats = voice.repeat_start || voice.repeat_stop;
    write(driver, opn::reg::adpcm_control1, repeats ? play_repeating : play);
    write(driver, opn::reg::adpcm_control2, static_cast<uint8_t>(part.pan | eight_bit_memory));
    // Latched for the repeat: the chip goes on from these at the stop address.
    if (repeats)
        write_addresses(driver, voice.repeat_start, voice.repeat_stop);
}

void key_off(Driver& driver, Part& part)
{
    const SoftEnvelope& envelope = part.envelope;
    if (envelope.phase == SoftEnvelope::second_kind ? envelope.stage == 4 : envelope.phase == SoftEnvelope::release)
        return;
    if (part.route != PcmRoute::adpcm_b) {
        device_key_off(driver, part);
    } else if (driver.adpcm.release != no_release) {
        write(driver, opn::reg::adpcm_control1, reset_with_memory);
        write_addresses(driver, driver.adpcm.release, driver.adpcm.stop);
        write(driver, opn::reg::adpcm_control1, play);
    }
    release_envelope(part);
}

void adpcm_pitch(Driver& driver, Part& part)
{
    if (part.frequency == 0 && part.wide_frequency == 0)
        return;
    auto delta_n = static_cast<uint16_t>(part.frequency + part.portamento);
    int16_t move = 0;
    if (part.lfo_switch & (lfo1_pitch | lfo2_pitch)) {
        if (part.lfo_switch & lfo1_pitch)
            move = part.lfo[0].value;
        if (part.lfo_switch & lfo2_pitch)
            move = static_cast<int16_t>(move + part.lfo[1].value);
        move = static_cast<int16_t>(move * 4);
    }
    move = static_cast<int16_t>(move + part.detune);
    if (part.route != PcmRoute::adpcm_b) {
        device_pitch(driver, part, move);
        return;
    }
    int moved = delta_n + move;
    delta_n = static_cast<uint16_t>(moved < 0 ? 0 : moved > 0xFFFF ? 0xFFFF : moved);
    write(driver, opn::reg::adpcm_delta_n_low, static_cast<uint8_t>(delta_n));
    write(driver, opn::reg::adpcm_delta_n_high, static_cast<uint8_t>(delta_n >> 8));
}

void adpcm_volume(Driver& driver, Part& part)
{
    unsigned volume = part.volume_push ? part.volume_push : part.volume;
    // The 8-channel parts have a level down of their own, which no command of the songs sets.
    bool eight_channel = part.route == PcmRoute::mixer && part.channel < pcm_sources::mixer_channels;
    if (driver.pcm_down && !eight_channel)
        volume = (volume * (256u - driver.pcm_down)) >> 8;
    if (driver.fade_volume) {
        unsigned kept = 256u - driver.fade_volume;
        volume = (volume * ((kept * kept) >> 8 & 0xFF)) >> 8;
    }
    int level = 0;
    bool with_lfo = false;
    const SoftEnvelope& envelope = part.envelope;
    if (volume != 0) {
        if (envelope.phase == SoftEnvelope::second_kind) {
            if (envelope.level != 0) {
                unsigned scaled = volume * (envelope.level + 1u);
                level = static_cast<int>(scaled >> 4) + ((scaled & 0x08) ? 1 : 0);
                with_lfo = true;
            }
        } else {
            int moved = static_cast<int>(volume) + 16 * envelope.value;
            with_lfo = moved >= 0;  // below silence the LFO is not added
            level = moved < 0 ? 0 : moved > top_level ? top_level : moved;
        }
        if (with_lfo && (part.lfo_switch & (lfo1_volume | lfo2_volume))) {
            int lfo = 0;
            if (part.lfo_switch & lfo1_volume)
                lfo += part.lfo[0].value;
            if (part.lfo_switch & lfo2_volume)
                lfo += part.lfo[1].value;
            int moved = level + static_cast<int16_t>(lfo);
            level = moved < 0 ? 0 : moved > top_level ? top_level : moved;
        }
    }
    if (part.route != PcmRoute::adpcm_b)
        device_volume(driver, part, level);
    else
        write(driver, opn::reg::adpcm_level, static_cast<uint8_t>(level));
}

// Repeat and release addresses: from the start when positive, from the end when negative (for
// the repeat's end also when 0); a release of 8000h is none.
void set_repeat(Driver& driver, Part& part)
{
    if (part.route != PcmRoute::adpcm_b) {
        auto start = static_cast<int16_t>(next_word(part, driver));
        auto end = static_cast<int16_t>(next_word(part, driver));
        device_repeat(driver, part, start, end, next_word(part, driver));
        return;
    }
    AdpcmVoice& voice = driver.adpcm;
    auto first = static_cast<int16_t>(next_word(part, driver));
    voice.repeat_start = static_cast<uint16_t>(first + (first < 0 ? voice.stop : voice.start));
    auto second = static_cast<int16_t>(next_word(part, driver));
    voice.repeat_stop = static_cast<uint16_t>(second + (second <= 0 ? voice.stop : voice.start));
    uint16_t release = next_word(part, driver);
    if (release == no_release)
        voice.release = no_release;
    else
        voice.release = static_cast<uint16_t>(release + (release > no_release ? voice.stop : voice.start));
}

void set_pan(Part& part, uint8_t value)
{
    part.pan = static_cast<uint8_t>((value & 3) << 6);
}

}  // namespace

void adpcm_set_frequency(Part& part, uint8_t note)
{
    uint8_t semitone = note & 0x0F;
    if (semitone >= semitones) {
        part.note = rest_note;
        if (!(part.lfo_switch & (lfo1_pitch | lfo2_pitch)))
            part.frequency = part.wide_frequency = 0;
        return;
    }
    part.note = note;
    unsigned octave = note >> 4;
    uint16_t delta_n = adpcm_delta_n[semitone];
    // On a device every octave sounds: the delta-N doubles past the sixth without a bound.
    part.wide_frequency = octave > top_octave_nibble ? uint32_t{delta_n} << (octave - top_octave_nibble)
                                                     : uint32_t{delta_n} >> (top_octave_nibble - octave);
    if (octave > top_octave_nibble && part.route != PcmRoute::adpcm_b) {
        delta_n = static_cast<uint16_t>(std::min<uint32_t>(part.wide_frequency, 0xFFFF));
    } else if (octave > top_octave_nibble) {
        // The seventh octave and up: one octave higher where it fits, else the sixth.
        part.note = static_cast<uint8_t>(semitone | 0x50);
        if (delta_n < 0x8000) {
            delta_n = static_cast<uint16_t>(delta_n * 2);
            part.note = static_cast<uint8_t>(semitone | 0x60);
        }
    } else {
        delta_n = static_cast<uint16_t>(delta_n >> (top_octave_nibble - octave));
    }
    part.frequency = delta_n;
}

void sound_adpcm_note(Driver& driver, Part& part)
{
    take_accent(driver, part);
    adpcm_volume(driver, part);
    adpcm_pitch(driver, part);
    if (part.keyoff_state & 1)
        key_on(driver, part);
    finish_note(driver, part);
}

Flow adpcm_command(Driver& driver, Part& part, uint8_t command, bool& handled)
{
    handled = true;
    switch (command) {
    case 0xFF: {
        uint8_t number = next_byte(part, driver);
        part.voice = number;
        if (part.route != PcmRoute::adpcm_b) {
            device_select(driver, part, number);
            return Flow::next;
        }
        AdpcmVoice& voice = driver.adpcm;
        voice.start = driver.samples[number].start_unit;
        voice.stop = driver.samples[number].stop_unit;
        voice.repeat_start = voice.repeat_stop = 0;
        voice.release = no_release;
        return Flow::next;
    }
    case 0xEC: {
        uint8_t value = next_byte(part, driver);
        if (part.route != PcmRoute::adpcm_b)
            device_pan(driver, part, value);
        else
            set_pan(part, value);
        return Flow::next;
    }
    case 0xC3: {
        auto value = static_cast<int8_t>(next_byte(part, driver));
        uint8_t flag = next_byte(part, driver);
        if (part.route != PcmRoute::adpcm_b)
            device_pan_ex(driver, part, value, flag);
        else
            set_pan(part, value == 0 ? 3 : value < 0 ? 1 : 2);
        return Flow::next;
    }
    case 0xB4:
        start_mixer_parts(driver, part);
        return Flow::next;
    case 0xCE:
        set_repeat(driver, part);
        return Flow::next;
    default:
        break;
    }
    handled = envelope_command(part, command, driver);
    return Flow::next;
}

// After the tick's reading: LFOs, portamento, envelope and what they move.
static void adpcm_modulation(Driver& driver, Part& part)
{
    step_pitch_and_volume(driver, part, adpcm_pitch, adpcm_volume);
}

void run_adpcm_tick(Driver& driver, Part& part)
{
    if (!tick_goes_on(driver, part, adpcm_modulation))
        return;
    if (!part.mask) {
        run_sounding_tick(driver, part, key_off, adpcm_modulation);
        return;
    }
    part.keyoff_state = keyed_off;
    if (--part.length == 0)
        read_part(driver, part, true);
    count_pass(driver, part);
}

}  // namespace m_songs
