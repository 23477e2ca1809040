#include "bench/music/fm_reference/feature_files.h"

#include "bench/music/fm_reference/music_files.h"

#include <cmath>
#include <functional>

#include "host/demo_music/adpcm_b_encoder.h"
#include "host/demo_music/opn_voices.h"
#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"
#include "host/register_logs/vgm_writer.h"

using register_logs::VgmChips;
using register_logs::VgmWriter;

namespace {

constexpr uint32_t opna_clock = opn::ym2608_default_clock;
constexpr uint32_t opn_clock = opn::ym2203_default_clock;
constexpr double opna_rate = opna_clock / 144.0;
constexpr double opn_rate = opn_clock / 72.0;
constexpr uint64_t second = 44100;
constexpr uint64_t held = second * 3 / 4;  // key off a quarter second before the next setting
constexpr int channel = 0;
constexpr uint8_t silent = 0x7F;
constexpr uint8_t loud = 0x04;
constexpr uint8_t channel3_special_mode = opn::reg::channel3_mode.put(opn::reg::channel3_special);
using opn::reg::am_on, opn::reg::lfo_enable;
constexpr uint8_t initial_ssg_coarse = 0x01;  // a period of 100h
constexpr uint8_t initial_noise_period = 0x10;

double hertz(int midi_note)
{
    return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

// Operators that sound in each algorithm (bit 0 operator 1 ... bit 3 operator 4).
constexpr int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};

// A log for one chip: writes, and one second per setting. Each second's settings are written in
// the quiet before it, after the previous note's release, so that the second starts with a single
// key-on write on a still chip (the reference applies its writes one at a time, so a burst of
// them would delay the note there and not here).
struct FeatureLog {
    VgmWriter vgm;
    bool opna;
    OpnRegisterWrite write;
    int seconds = 0;

    explicit FeatureLog(bool on_opna)
        : vgm(on_opna ? VgmChips{0, opna_clock, false, false} : VgmChips{opn_clock, 0, false, false}), opna(on_opna)
    {
        write = [this](int port, uint8_t address, uint8_t data) {
            if (opna)
                vgm.write_ym2608(0, port, address, data);
            else
                vgm.write_ym2203(0, address, data);
        };
        if (opna)
            enable_six_channels(write);
        // The tones and the noise take periods after the reference's start-up (it takes SSG
        // writes made in its first 17 ticks only at the 17th: docs/opn-chips.md).
        vgm.wait(reference_start_up_samples);
        for (int voice = 0; voice < 3; ++voice)
            write(0, static_cast<uint8_t>(opn::reg::ssg_tone_coarse + 2 * voice), initial_ssg_coarse);
        write(0, opn::reg::ssg_noise_period, initial_noise_period);
    }
    double rate() const { return opna ? opna_rate : opn_rate; }
    // The tone of period P sounds at this over 16 P: clock / (64 P) on the OPNA, clock / (32 P) on the OPN.
    double ssg_clock() const { return opna ? opna_clock / 4.0 : opn_clock / 2.0; }
    // One second: `prepare` in the quiet before it, `start` at its beginning, `stop` after `held`.
    void setting(const std::function<void()>& prepare, const std::function<void()>& start,
                 const std::function<void()>& stop)
    {
        prepare();
        vgm.wait(feature_lead_in_samples);
        start();
        vgm.wait(held);
        stop();
        vgm.wait(second - held - feature_lead_in_samples);
        ++seconds;
    }
    // Keys the channel on after `prepare` and the note's frequency, holds, keys off.
    void strike(
        int note, const std::function<void()>& prepare = [] {})
    {
        setting(
            [&] {
                prepare();
                write_fm_frequency(write, channel, fm_frequency_for(hertz(note), rate()));
            },
            [&] { write_fm_key(write, channel, true); }, [&] { write_fm_key(write, channel, false); });
    }
    FeatureFile done(const char* name)
    {
        vgm.wait(feature_lead_in_samples);  // the last second runs to its end
        return {name, vgm.bytes(), seconds};
    }
};

FmOperatorPatch operator_patch(uint8_t multiple, uint8_t level)
{
    return {multiple, level, 0x1F, 0x04, 0x02, 0x37, 0};
}

// Only operator 4 sounds: its own settings are what the file shows.
FmPatch lone_carrier(FmOperatorPatch fourth)
{
    FmPatch patch;
    patch.feedback_algorithm = 7;
    for (int op = 0; op < 3; ++op)
        patch.operators[op] = operator_patch(1, silent);
    patch.operators[3] = fourth;
    return patch;
}

FeatureFile algorithm_file(int algorithm)
{
    FeatureLog log(true);
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(3, algorithm);
    const uint8_t multiples[4] = {1, 2, 1, 1};
    for (int op = 0; op < 4; ++op)
        patch.operators[op] = operator_patch(multiples[op], carriers[algorithm] >> op & 1 ? 0x0C : 0x22);
    write_fm_patch(log.write, channel, patch);
    for (int note : {57, 64, 69})
        log.strike(note);
    return log.done(("algorithm_" + std::to_string(algorithm)).c_str());
}

FeatureFile feedback_file()
{
    FeatureLog log(true);
    for (int feedback = 0; feedback < 8; ++feedback) {
        FmPatch patch = lone_carrier(operator_patch(1, silent));
        patch.feedback_algorithm = opn::reg::feedback_algorithm_value(feedback, 7);
        patch.operators[0] = operator_patch(1, loud);
        patch.operators[3] = operator_patch(1, silent);
        log.strike(62, [&] { write_fm_patch(log.write, channel, patch); });
    }
    return log.done("feedback");
}

FeatureFile envelope_file()
{
    FeatureLog log(true);
    // Attack/key scale, AM/decay, sustain rate, sustain level/release.
    // clang-format off
    const FmOperatorPatch settings[] = {
        {0x01, loud, 0x0A, 0x00, 0x00, 0x0F, 0}, {0x01, loud, 0x0E, 0x08, 0x00, 0x5F, 0},
        {0x01, loud, 0x1F, 0x0C, 0x06, 0x3F, 0}, {0x01, loud, 0x1F, 0x10, 0x00, 0x83, 0},
        {0x01, loud, 0x12, 0x04, 0x0A, 0x25, 0}, {0x01, loud, 0xDF, 0x06, 0x04, 0x48, 0},  // key scaling 3
        {0x01, 0x20, 0x1F, 0x14, 0x00, 0x46, 0}, {0x01, loud, 0x16, 0x00, 0x00, 0x0A, 0},
    };
    // clang-format on
    int note = 55;
    for (const FmOperatorPatch& setting : settings) {
        log.strike(note += 3, [&] { write_fm_patch(log.write, channel, lone_carrier(setting)); });
    }
    return log.done("envelope_rates");
}

FeatureFile ssg_type_envelope_file()
{
    FeatureLog log(true);
    for (uint8_t mode = 8; mode < 16; ++mode) {
        log.strike(64, [&] {
            write_fm_patch(log.write, channel, lone_carrier({0x01, loud, 0x1F, 0x12, 0x12, 0x2F, mode}));
        });
    }
    return log.done("ssg_type_envelopes");
}

FeatureFile lfo_file()
{
    FeatureLog log(true);
    for (int rate = 0; rate < 8; ++rate) {
        FmPatch patch = lone_carrier({0x01, loud, 0x1F, am_on | 0x02, 0x00, 0x0F, 0});
        // Pitch sensitivity rises with the rate; amplitude sensitivity cycles 1 to 3.
        patch.pan_lfo_sensitivity = opn::reg::pan_left | opn::reg::pan_right |
                                    opn::reg::am_sensitivity.put(rate % 3 + 1) | opn::reg::pm_sensitivity.put(rate);
        // The LFO stops in the quiet and starts with the note, so that both begin in the same phase.
        log.setting(
            [&] {
                log.write(0, opn::reg::lfo_control, 0);
                write_fm_patch(log.write, channel, patch);
                write_fm_frequency(log.write, channel, fm_frequency_for(hertz(69), log.rate()));
            },
            [&] {
                log.write(0, opn::reg::lfo_control, lfo_enable | opn::reg::lfo_rate.put(rate));
                write_fm_key(log.write, channel, true);
            },
            [&] { write_fm_key(log.write, channel, false); });
    }
    log.write(0, opn::reg::lfo_control, 0);
    return log.done("lfo");
}

FeatureFile detune_file()
{
    FeatureLog log(true);
    const uint8_t settings[] = {0x01, 0x11, 0x21, 0x31, 0x51, 0x71, 0x03, 0x45, 0x0A, 0x60};
    for (uint8_t detune_multiple : settings) {
        log.strike(detune_multiple == 0x0A || detune_multiple == 0x60 ? 50 : 69, [&] {
            write_fm_patch(log.write, channel, lone_carrier({detune_multiple, loud, 0x1F, 0x00, 0x00, 0x0F, 0}));
        });
    }
    return log.done("detune_multiple");
}

FeatureFile channel3_file()
{
    FeatureLog log(true);
    constexpr int third = 2;
    FmPatch patch;
    patch.feedback_algorithm = 7;
    for (FmOperatorPatch& slot : patch.operators)
        slot = operator_patch(1, 0x10);
    write_fm_patch(log.write, third, patch);
    log.write(0, opn::reg::timer_control, channel3_special_mode);
    // Operators 1-3 take their own frequencies (A9h, AAh, A8h); operator 4 the channel's (A2h).
    const int sets[3][4] = {{57, 64, 69, 76}, {60, 67, 72, 79}, {62, 66, 69, 74}};
    const uint8_t operator_registers[3] = {1, 2, 0};  // operators 1, 2, 3 in A8h-AAh order
    for (const auto& notes : sets) {
        log.setting(
            [&] {
                for (int op = 0; op < 3; ++op) {
                    FmFrequency frequency = fm_frequency_for(hertz(notes[op]), log.rate());
                    log.write(0, static_cast<uint8_t>(opn::reg::channel3_frequency_high + operator_registers[op]),
                              opn::reg::frequency_high_value(frequency.block, frequency.f_number));
                    log.write(0, static_cast<uint8_t>(opn::reg::channel3_frequency_low + operator_registers[op]),
                              opn::reg::frequency_low_value(frequency.f_number));
                }
                write_fm_frequency(log.write, third, fm_frequency_for(hertz(notes[3]), log.rate()));
            },
            [&] { write_fm_key(log.write, third, true); }, [&] { write_fm_key(log.write, third, false); });
    }
    return log.done("channel3_mode");
}

// One SSG second: `prepare` in the quiet, then `start` (the level write that sounds it), silenced after `held`.
void ssg_second(FeatureLog& log, const std::function<void()>& prepare, const std::function<void()>& start,
                uint8_t mixer)
{
    log.setting(
        [&] {
            log.write(0, opn::reg::ssg_mixer, mixer);
            prepare();
        },
        start,
        [&] {
            for (int voice = 0; voice < 3; ++voice)
                log.write(0, static_cast<uint8_t>(opn::reg::ssg_level + voice), 0);
        });
}

FeatureFile ssg_tone_file()
{
    FeatureLog log(true);
    const int notes[] = {45, 57, 69, 81, 93};
    for (int index = 0; index < 5; ++index) {
        int voice = index % 3;
        int period = ssg_period_for(hertz(notes[index]), log.ssg_clock());
        ssg_second(
            log, [&] { write_ssg_tone(log.write, voice, period); },
            [&] { log.write(0, static_cast<uint8_t>(opn::reg::ssg_level + voice), static_cast<uint8_t>(15 - index)); },
            static_cast<uint8_t>(0x3F & ~(1 << voice)));
    }
    return log.done("ssg_tones");
}

FeatureFile ssg_noise_envelope_file()
{
    FeatureLog log(true);
    for (uint8_t period : {0x01, 0x08, 0x1F}) {
        ssg_second(
            log, [&] { log.write(0, opn::reg::ssg_noise_period, period); },
            [&] { log.write(0, opn::reg::ssg_level, 0x0C); }, 0x37);  // noise on A only
    }
    const uint8_t shapes[] = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    int tone_period = ssg_period_for(hertz(64), log.ssg_clock());
    for (uint8_t shape : shapes) {
        // The shape write starts the envelope: it comes with the level, at the second's start.
        ssg_second(
            log,
            [&] {
                write_ssg_tone(log.write, 1, tone_period);
                log.write(0, opn::reg::ssg_envelope_fine, 0x00);
                log.write(0, opn::reg::ssg_envelope_coarse, 0x08);
            },
            [&] {
                log.write(0, opn::reg::ssg_envelope_shape, shape);
                log.write(0, static_cast<uint8_t>(opn::reg::ssg_level + 1), 0x10);
            },
            0x3D);  // tone on B only
    }
    return log.done("ssg_noise_envelope");
}

FeatureFile adpcm_file()
{
    FeatureLog log(true);
    constexpr double sample_rate = 16000;
    std::vector<int16_t> tone(static_cast<size_t>(sample_rate * 0.7));
    for (size_t index = 0; index < tone.size(); ++index) {
        double time = index / sample_rate;
        tone[index] = static_cast<int16_t>(
            std::lround(9000 * std::sin(2 * M_PI * 523.25 * time) + 3000 * std::sin(2 * M_PI * 1046.5 * time)));
    }
    std::vector<uint8_t> encoded = encode_adpcm_b(tone);
    encoded.resize((encoded.size() + adpcm_unit_bytes - 1) / adpcm_unit_bytes * adpcm_unit_bytes, 0x08);
    log.vgm.adpcm_block(0, 0, encoded);
    uint32_t last_unit = static_cast<uint32_t>(encoded.size() / adpcm_unit_bytes - 1);
    const double rates[] = {16000, 12000, 22050, 8000};
    const uint8_t levels[] = {0xFF, 0xC0, 0x80, 0xFF};
    for (int index = 0; index < 4; ++index) {
        // The sample plays out; the next second's set-up stops it.
        log.setting([&] { set_up_adpcm_b(log.write, 0, last_unit, rates[index], log.rate(), levels[index]); },
                    [&] { start_adpcm_b(log.write); }, [] {});
    }
    return log.done("adpcm_b");
}

FeatureFile ym2203_file()
{
    FeatureLog log(false);
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(4, 4);
    for (int op = 0; op < 4; ++op)
        patch.operators[op] = operator_patch(static_cast<uint8_t>(op + 1), carriers[4] >> op & 1 ? 0x0A : 0x24);
    write_fm_patch(log.write, channel, patch);
    log.write(0, opn::reg::ssg_mixer, 0x3E);
    log.write(0, opn::reg::ssg_level, 0x0A);
    for (int note : {57, 64, 71}) {
        // The SSG holds a tone a major tenth above, between the FM voice's harmonics (its multiples
        // are whole numbers): the two are measured apart.
        int period = ssg_period_for(hertz(note + 16), log.ssg_clock());
        log.strike(note, [&] { write_ssg_tone(log.write, 0, period); });
    }
    return log.done("ym2203_fm_ssg");
}

}  // namespace

std::vector<FeatureFile> feature_files()
{
    std::vector<FeatureFile> files;
    for (int algorithm = 0; algorithm < 8; ++algorithm)
        files.push_back(algorithm_file(algorithm));
    files.push_back(feedback_file());
    files.push_back(envelope_file());
    files.push_back(ssg_type_envelope_file());
    files.push_back(lfo_file());
    files.push_back(detune_file());
    files.push_back(channel3_file());
    files.push_back(ssg_tone_file());
    files.push_back(ssg_noise_envelope_file());
    files.push_back(adpcm_file());
    files.push_back(ym2203_file());
    for (FeatureFile& file : music_files())
        files.push_back(std::move(file));
    return files;
}
