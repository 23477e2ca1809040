// The same little melody, a falling arpeggio over a walking bass, for two sound chips.
#include "host/demo_music/chip_tunes.h"

#include <cmath>
#include <cstring>

#include "host/register_logs/little_endian.h"
#include "host/register_logs/vgm_layout.h"

using register_logs::append_le16;
using register_logs::put_le32;
namespace vgm = register_logs::vgm;

namespace {

// Notes as MIDI numbers; 0 is a rest. Melody and bass, one entry per eighth.
constexpr int melody[] = {76, 74, 72, 67, 72, 74, 76, 79, 77, 76, 74, 72, 74, 0, 71, 0,
                          72, 76, 79, 76, 77, 74, 71, 74, 72, 0,  67, 0,  72, 0, 0,  0};
constexpr int bass[] = {48, 0, 55, 0, 45, 0, 52, 0, 41, 0, 48, 0, 43, 0, 50, 0,
                        48, 0, 55, 0, 41, 0, 43, 0, 48, 0, 43, 0, 48, 0, 0,  0};
constexpr int step_count = sizeof melody / sizeof melody[0];

double frequency_of(int midi_note)
{
    return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

// --- VGM 1.50 with an SN76489 ---
constexpr uint32_t psg_clock = 3579545;
constexpr uint32_t frames_per_second = 60;
constexpr uint8_t psg_feedback = 0x09;  // noise feedback pattern and shift register width of the usual chip
constexpr uint8_t psg_shift_width = 16;
constexpr int samples_per_step = vgm::samples_per_second / 6;  // an eighth at 90 beats a minute
constexpr int psg_latch_tone = 0x80;                           // latch byte: tone period of a voice, low four bits
constexpr int psg_latch_volume = 0x90;                         // latch byte: attenuation of a voice
constexpr int psg_silent = 0x0F;

void psg_tone(std::vector<uint8_t>& out, int voice, int midi_note, int attenuation)
{
    int period = midi_note > 0 ? static_cast<int>(psg_clock / (32.0 * frequency_of(midi_note))) : 0;
    if (period > 0x3FF)
        period = 0x3FF;
    out.push_back(vgm::command_sn76489);
    out.push_back(static_cast<uint8_t>(psg_latch_tone | (voice << 5) | (period & 0x0F)));
    out.push_back(vgm::command_sn76489);
    out.push_back(static_cast<uint8_t>((period >> 4) & 0x3F));
    out.push_back(vgm::command_sn76489);
    out.push_back(static_cast<uint8_t>(psg_latch_volume | (voice << 5) | (midi_note > 0 ? attenuation : psg_silent)));
}

void vgm_wait_samples(std::vector<uint8_t>& out, int samples)
{
    out.push_back(vgm::command_wait);
    append_le16(out, static_cast<uint16_t>(samples));
}

// --- raw OPL2 capture ---
constexpr int pit_clock = 1193180;
constexpr uint8_t raw_end_of_song = 0xFF;  // the pair FF FF
constexpr int opl_ticks_per_second = 60;
constexpr int opl_ticks_per_step = 20;
constexpr int opl_modulator[2] = {0x00, 0x01};  // operator offsets of channels 0 and 1
constexpr int opl_carrier[2] = {0x03, 0x04};
// OPL2 register groups: operator groups add the operator offset, channel groups the channel.
constexpr int opl_test_and_waveform_enable = 0x01;
constexpr int opl_operator_character = 0x20;
constexpr int opl_operator_level = 0x40;
constexpr int opl_attack_decay = 0x60;
constexpr int opl_sustain_release = 0x80;
constexpr int opl_frequency_low = 0xA0;
constexpr int opl_key_block_frequency_high = 0xB0;
constexpr int opl_feedback_connection = 0xC0;
constexpr int opl_key_on = 0x20;
constexpr int opl_waveform_enable = 0x20;

void opl_write(std::vector<uint8_t>& out, int reg, int value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(reg));
}

void opl_delay(std::vector<uint8_t>& out, int ticks)
{
    out.push_back(static_cast<uint8_t>(ticks));
    out.push_back(0);
}

void opl_note(std::vector<uint8_t>& out, int channel, int midi_note)
{
    opl_write(out, opl_key_block_frequency_high + channel, 0);  // key off first, so a repeated note strikes again
    if (midi_note <= 0)
        return;
    double frequency = frequency_of(midi_note);
    int block = 4;
    int number = static_cast<int>(frequency * (1 << (20 - block)) / 49716.0);
    while (number > 0x3FF && block < 7)
        number = static_cast<int>(frequency * (1 << (20 - ++block)) / 49716.0);
    opl_write(out, opl_frequency_low + channel, number & 0xFF);
    opl_write(out, opl_key_block_frequency_high + channel, opl_key_on | (block << 2) | ((number >> 8) & 0x03));
}

}  // namespace

std::vector<uint8_t> psg_tune_bytes()
{
    std::vector<uint8_t> out(vgm::early_header_bytes, 0);
    std::memcpy(out.data(), vgm::magic, vgm::magic_bytes);
    put_le32(out, vgm::version_field, vgm::version_150);
    put_le32(out, vgm::sn76489_clock_field, psg_clock);
    put_le32(out, vgm::rate_field, frames_per_second);
    out[vgm::sn76489_feedback_field] = psg_feedback;
    out[vgm::sn76489_shift_width_field] = psg_shift_width;
    put_le32(out, vgm::data_field, vgm::early_header_bytes - vgm::data_field);
    size_t loop_offset = out.size();
    int total_samples = 0;
    for (int step = 0; step < step_count; ++step) {
        psg_tone(out, 0, melody[step], 2);
        if (bass[step] > 0 || step % 2 == 0)
            psg_tone(out, 1, bass[step], 4);
        psg_tone(out, 2, melody[step] > 0 ? melody[step] - 12 : 0, 9);  // a soft echo an octave down
        vgm_wait_samples(out, samples_per_step / 2);
        psg_tone(out, 0, melody[step], 6);  // the note decays in a second step
        vgm_wait_samples(out, samples_per_step - samples_per_step / 2);
        total_samples += samples_per_step;
    }
    out.push_back(vgm::command_end);
    // Offsets in the header count from the field that holds them.
    put_le32(out, vgm::end_of_file_field, static_cast<uint32_t>(out.size() - vgm::end_of_file_field));
    put_le32(out, vgm::total_samples_field, static_cast<uint32_t>(total_samples));
    put_le32(out, vgm::loop_field, static_cast<uint32_t>(loop_offset - vgm::loop_field));
    put_le32(out, vgm::loop_samples_field, static_cast<uint32_t>(total_samples));
    return out;
}

std::vector<uint8_t> opl_tune_bytes()
{
    std::vector<uint8_t> out;
    for (const char* tag = "RAWADATA"; *tag != '\0'; ++tag)
        out.push_back(static_cast<uint8_t>(*tag));
    int clock = pit_clock / opl_ticks_per_second;
    out.push_back(static_cast<uint8_t>(clock & 0xFF));
    out.push_back(static_cast<uint8_t>(clock >> 8));
    opl_write(out, opl_test_and_waveform_enable, opl_waveform_enable);
    for (int channel = 0; channel < 2; ++channel) {
        int modulator = opl_modulator[channel];
        int carrier = opl_carrier[channel];
        // A soft electric-piano-like voice: multiplier 1, quick attack, medium release.
        opl_write(out, opl_operator_character + modulator, 0x01);
        opl_write(out, opl_operator_character + carrier, 0x01);
        opl_write(out, opl_operator_level + modulator, channel == 0 ? 0x1A : 0x12);
        opl_write(out, opl_operator_level + carrier, 0x04);
        opl_write(out, opl_attack_decay + modulator, 0xF3);
        opl_write(out, opl_attack_decay + carrier, 0xF4);
        opl_write(out, opl_sustain_release + modulator, 0x45);
        opl_write(out, opl_sustain_release + carrier, 0x46);
        opl_write(out, opl_feedback_connection + channel, 0x0A);
    }
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (int step = 0; step < step_count; ++step) {
            opl_note(out, 0, melody[step]);
            if (bass[step] > 0)
                opl_note(out, 1, bass[step]);
            opl_delay(out, opl_ticks_per_step);
        }
    }
    opl_note(out, 0, 0);
    opl_note(out, 1, 0);
    opl_delay(out, opl_ticks_per_step);
    out.push_back(raw_end_of_song);
    out.push_back(raw_end_of_song);
    return out;
}
