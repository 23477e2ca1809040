// "Lantern Festival" for the YM2608: the theme on six FM voices with vibrato and an echo, an SSG
// arpeggio, the rhythm section and an ADPCM-B chord hit uploaded through the memory registers.
#include "host/demo_music/fm_tunes.h"

#include <cmath>

#include "host/demo_music/adpcm_b_encoder.h"
#include "host/demo_music/fm_tune_notes.h"
#include "host/demo_music/opn_voices.h"
#include "host/opn/register_map.h"
#include "host/register_logs/s98_writer.h"

using register_logs::S98Device;
using register_logs::S98Writer;

namespace {

constexpr uint32_t opna_clock = opn::ym2608_default_clock;
constexpr double fm_rate = opna_clock / 144.0;
constexpr double ssg_clock = opna_clock / 4.0;  // tones sound at ssg_clock / (16 x period)
constexpr uint32_t sync_numerator = 10;         // a sync is 10 ms
constexpr uint32_t sync_denominator = 1000;
constexpr uint64_t syncs_per_step = 25;  // an eighth at 120 beats a minute
constexpr int lead = 0, bass = 1, pad_first = 2, pad_count = 3, echo = 5;
constexpr uint8_t lfo_on_rate_3 = opn::reg::lfo_enable | opn::reg::lfo_rate.put(3);  // about 6 Hz
constexpr uint8_t right_only = opn::reg::pan_right;
constexpr uint8_t left_only = opn::reg::pan_left;
constexpr uint8_t both_sides = opn::reg::pan_left | opn::reg::pan_right;
constexpr uint8_t vibrato = both_sides | opn::reg::pm_sensitivity.put(3);
constexpr uint8_t ssg_tone_a_only = opn::reg::ssg_mixer_value(0b001, 0);
constexpr uint8_t arpeggio_level = 0x08;
constexpr uint8_t rhythm_levels[6] = {28, 26, 18, 20, 24, 22};
constexpr uint8_t rhythm_total = 0x38;
constexpr double hit_rate = 16000.0;  // the ADPCM-B sample's rate
constexpr double hit_seconds = 0.6;
constexpr uint8_t hit_level = 0xC0;

FmPatch lead_patch()
{
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(4, 4);
    patch.operators[0] = {0x01, 0x20, 0x1F, 0x05, 0x02, 0x26, 0};
    patch.operators[1] = {0x01, 0x04, 0x1F, 0x03, 0x02, 0x26, 0};
    patch.operators[2] = {0x02, 0x28, 0x1F, 0x07, 0x02, 0x26, 0};
    patch.operators[3] = {0x01, 0x0A, 0x1F, 0x04, 0x02, 0x26, 0};
    patch.pan_lfo_sensitivity = vibrato;
    return patch;
}

FmPatch bass_patch()
{
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(5, 1);
    patch.operators[0] = {0x00, 0x1C, 0x1F, 0x0B, 0x04, 0x47, 0};
    patch.operators[1] = {0x00, 0x20, 0x1F, 0x0D, 0x04, 0x47, 0};
    patch.operators[2] = {0x01, 0x1A, 0x1F, 0x0E, 0x05, 0x47, 0};
    patch.operators[3] = {0x01, 0x04, 0x1F, 0x09, 0x03, 0x27, 0};
    return patch;
}

// A soft organ: every operator a carrier, slow attack.
FmPatch pad_patch(uint8_t pan)
{
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(0, 7);
    patch.operators[0] = {0x01, 0x2A, 0x0E, 0x02, 0x01, 0x15, 0};
    patch.operators[1] = {0x02, 0x30, 0x0E, 0x02, 0x01, 0x15, 0};
    patch.operators[2] = {0x04, 0x38, 0x0E, 0x02, 0x01, 0x15, 0};
    patch.operators[3] = {0x11, 0x2E, 0x0E, 0x02, 0x01, 0x15, 0};  // detuned a little
    patch.pan_lfo_sensitivity = pan;
    return patch;
}

FmPatch echo_patch()
{
    FmPatch patch = lead_patch();
    for (FmOperatorPatch& slot : patch.operators)
        slot.total_level = static_cast<uint8_t>(slot.total_level + 0x0C);
    patch.pan_lfo_sensitivity = right_only;
    return patch;
}

// A bright chord struck and decaying, with a breath of noise at its start.
std::vector<int16_t> chord_hit()
{
    std::vector<int16_t> samples(static_cast<size_t>(hit_rate * hit_seconds));
    const double notes[] = {57, 64, 69, 72, 76};
    uint32_t noise = 0x1234567;
    for (size_t index = 0; index < samples.size(); ++index) {
        double time = index / hit_rate;
        double value = 0;
        for (double note : notes)
            value += std::sin(2 * M_PI * fm_tune::frequency_of(static_cast<int>(note)) * time);
        noise = noise * 1103515245 + 12345;
        double breath = ((noise >> 16 & 0x7FFF) / 16384.0 - 1.0) * std::exp(-time * 40);
        double envelope = std::exp(-time * 5) * std::fmin(1.0, time * 400);
        samples[index] = static_cast<int16_t>(std::lround(5200 * envelope * value + 6000 * breath));
    }
    return samples;
}

void play_fm(const OpnRegisterWrite& write, int channel, int note)
{
    write_fm_frequency(write, channel, fm_frequency_for(fm_tune::frequency_of(note), fm_rate));
    write_fm_key(write, channel, true);
}

int drums_for(int bar, int in_bar)
{
    int drums = hi_hat;
    if (in_bar == 0 || in_bar == 4 || (in_bar == 5 && bar % 2 == 1))
        drums |= bass_drum;
    if (in_bar == 2 || in_bar == 6)
        drums |= snare_drum;
    if (bar == 7 && in_bar >= 4)
        drums = tom | (in_bar == 7 ? top_cymbal : 0);
    if (bar == 3 && in_bar == 7)
        drums |= rim_shot;
    return drums;
}

}  // namespace

std::vector<uint8_t> opna_tune_s98()
{
    S98Writer s98(sync_numerator, sync_denominator, {S98Device{opn::ChipType::ym2608, opna_clock}});
    s98.set_title("Lantern Festival");
    OpnRegisterWrite write = [&s98](int port, uint8_t address, uint8_t data) { s98.write(0, port, address, data); };
    enable_six_channels(write);
    write(0, opn::reg::lfo_control, lfo_on_rate_3);
    write_fm_patch(write, lead, lead_patch());
    write_fm_patch(write, bass, bass_patch());
    const uint8_t pad_pans[pad_count] = {left_only, both_sides, right_only};
    for (int pad = 0; pad < pad_count; ++pad)
        write_fm_patch(write, pad_first + pad, pad_patch(pad_pans[pad]));
    write_fm_patch(write, echo, echo_patch());
    write(0, opn::reg::ssg_mixer, ssg_tone_a_only);
    set_up_rhythm(write, rhythm_total, rhythm_levels);
    std::vector<uint8_t> hit = encode_adpcm_b(chord_hit());
    upload_adpcm_b(write, 0, hit);
    uint32_t hit_last_unit = static_cast<uint32_t>((hit.size() + adpcm_unit_bytes - 1) / adpcm_unit_bytes - 1);
    s98.mark_loop();
    int echo_note = -1;
    for (int step = 0; step < fm_tune::steps; ++step) {
        int bar = step / fm_tune::steps_per_bar;
        int in_bar = step % fm_tune::steps_per_bar;
        int note = fm_tune::melody[step];
        if (note > 0)
            play_fm(write, lead, note);
        if (echo_note > 0)
            play_fm(write, echo, echo_note);
        play_fm(write, bass, fm_tune::bass_roots[bar] + fm_tune::bass_pattern[in_bar]);
        if (in_bar == 0) {
            for (int pad = 0; pad < pad_count; ++pad) {
                write_fm_key(write, pad_first + pad, false);
                play_fm(write, pad_first + pad, fm_tune::chords[bar][pad]);
            }
        }
        if (in_bar == 0 && bar % 4 == 0)
            play_adpcm_b(write, 0, hit_last_unit, hit_rate, fm_rate, hit_level);
        write_ssg_tone(write, 0,
                       ssg_period_for(fm_tune::frequency_of(fm_tune::chords[bar][in_bar % 3] + 24), ssg_clock));
        write(0, opn::reg::ssg_level, arpeggio_level);
        strike_rhythm(write, drums_for(bar, in_bar));
        s98.wait(syncs_per_step - 2);
        write(0, opn::reg::ssg_level, 0);
        int next = fm_tune::melody[(step + 1) % fm_tune::steps];
        if (next != 0)
            write_fm_key(write, lead, false);
        write_fm_key(write, bass, false);
        write_fm_key(write, echo, false);
        echo_note = note > 0 ? note : -1;
        s98.wait(2);
    }
    return s98.bytes();
}
