// "Night Pass" for the YM2203: FM lead, bass and a bell counter-line; SSG chords and noise hats.
#include "host/demo_music/fm_tunes.h"

#include "host/demo_music/fm_tune_notes.h"
#include "host/demo_music/opn_voices.h"
#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"
#include "host/register_logs/vgm_writer.h"

using register_logs::VgmChips;
using register_logs::VgmWriter;

namespace {

constexpr uint32_t opn_clock = opn::ym2203_default_clock;
constexpr double fm_rate = opn_clock / 72.0;      // the FM sample rate at the default prescaler
constexpr double ssg_clock = opn_clock / 2.0;     // tones sound at ssg_clock / (16 x period)
constexpr uint64_t samples_per_step = 44100 / 4;  // an eighth at 120 beats a minute
constexpr uint64_t release_gap = 441;             // key off this long before the next note
constexpr int lead = 0, bass = 1, bell = 2;
constexpr uint8_t ssg_tones_and_noise_c = opn::reg::ssg_mixer_value(0b011, 0b100);
constexpr uint8_t ssg_envelope_level = opn::reg::ssg_level_uses_envelope;
constexpr uint8_t ssg_decay_shape = 0x00;  // one fall, then silence
constexpr uint8_t noise_period = 0x02;
constexpr uint8_t chord_level = 0x09;
constexpr int hat_envelope_period = 0x0180;

FmPatch lead_patch()
{
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(5, 4);  // two pairs, bright feedback on operator 1
    patch.operators[0] = {0x01, 0x22, 0x1F, 0x06, 0x02, 0x27, 0};
    patch.operators[1] = {0x01, 0x06, 0x1F, 0x04, 0x02, 0x27, 0};
    patch.operators[2] = {0x03, 0x2C, 0x1F, 0x08, 0x03, 0x27, 0};
    patch.operators[3] = {0x01, 0x0C, 0x1F, 0x05, 0x02, 0x27, 0};
    return patch;
}

FmPatch bass_patch()
{
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(6, 0);  // a chain: a plucked, growling bass
    patch.operators[0] = {0x00, 0x1E, 0x1F, 0x0A, 0x04, 0x48, 0};
    patch.operators[1] = {0x01, 0x24, 0x1F, 0x0C, 0x04, 0x48, 0};
    patch.operators[2] = {0x00, 0x1A, 0x1F, 0x0E, 0x05, 0x48, 0};
    patch.operators[3] = {0x01, 0x02, 0x1F, 0x08, 0x03, 0x28, 0};
    return patch;
}

FmPatch bell_patch()
{
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(2, 5);  // one modulator over three carriers
    patch.operators[0] = {0x07, 0x24, 0x1F, 0x0C, 0x06, 0x39, 0};
    patch.operators[1] = {0x01, 0x14, 0x1F, 0x0A, 0x06, 0x39, 0};
    patch.operators[2] = {0x04, 0x18, 0x1F, 0x0A, 0x06, 0x39, 0};
    patch.operators[3] = {0x02, 0x1C, 0x1F, 0x0A, 0x06, 0x39, 0};
    return patch;
}

void play_fm(const OpnRegisterWrite& write, int channel, int note)
{
    write_fm_frequency(write, channel, fm_frequency_for(fm_tune::frequency_of(note), fm_rate));
    write_fm_key(write, channel, true);
}

}  // namespace

std::vector<uint8_t> opn_tune_vgm()
{
    VgmWriter vgm(VgmChips{opn_clock, 0, false, false});
    vgm.set_title("Night Pass");
    OpnRegisterWrite write = [&vgm](int, uint8_t address, uint8_t data) { vgm.write_ym2203(0, address, data); };
    write(0, opn::reg::prescaler_divide_6, 0);
    write_fm_patch(write, lead, lead_patch());
    write_fm_patch(write, bass, bass_patch());
    write_fm_patch(write, bell, bell_patch());
    write(0, opn::reg::ssg_mixer, ssg_tones_and_noise_c);
    write(0, opn::reg::ssg_noise_period, noise_period);
    write(0, opn::reg::ssg_envelope_fine, hat_envelope_period & 0xFF);
    write(0, opn::reg::ssg_envelope_coarse, hat_envelope_period >> 8);
    vgm.mark_loop();
    for (int step = 0; step < fm_tune::steps; ++step) {
        int bar = step / fm_tune::steps_per_bar;
        int in_bar = step % fm_tune::steps_per_bar;
        int note = fm_tune::melody[step];
        if (note > 0)
            play_fm(write, lead, note);
        play_fm(write, bass, fm_tune::bass_roots[bar] + fm_tune::bass_pattern[in_bar]);
        // The bell answers the melody on the off-beats of every second bar.
        if (bar % 2 == 1 && in_bar % 2 == 1)
            play_fm(write, bell, fm_tune::chords[bar][in_bar / 2 % 3] + 12);
        if (in_bar == 0) {
            for (int voice = 0; voice < 2; ++voice) {
                write_ssg_tone(write, voice,
                               ssg_period_for(fm_tune::frequency_of(fm_tune::chords[bar][voice + 1]), ssg_clock));
                write(0, static_cast<uint8_t>(opn::reg::ssg_level + voice), chord_level);
            }
        }
        write(0, static_cast<uint8_t>(opn::reg::ssg_level + 2), ssg_envelope_level);
        write(0, opn::reg::ssg_envelope_shape, ssg_decay_shape);
        vgm.wait(samples_per_step - release_gap);
        // A rest or a new note releases the lead; the bass and the bell always release.
        int next = fm_tune::melody[(step + 1) % fm_tune::steps];
        if (next != 0)
            write_fm_key(write, lead, false);
        write_fm_key(write, bass, false);
        write_fm_key(write, bell, false);
        vgm.wait(release_gap);
    }
    return vgm.bytes();
}
