// fm-sample-probe write DIRECTORY | compare DIRECTORY: single FM notes met with the reference
// sample for sample, on a clock whose chip rate is a whole 55467 Hz, so that the reference
// recorded at that rate runs in step with our chip. The cases: operator 1 alone with feedback at
// several amounts, total levels, multiples and notes; feedback with a decaying envelope; each
// SSG-type envelope mode; each LFO rate with amplitude and pitch modulation. `write` makes one
// VGM per case and a list; `compare` reads the reference's NAME.wav beside each and prints, per
// case, the levels and the mean difference per sample: ours as it is, and ours through the
// reference's output stage, which blends each sample with a part of the one before (a fixed
// fraction of a sample's delay, a gentle low-pass): the fraction is measured on the first case.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/music/fm_reference/sound_analysis.h"
#include "host/demo_music/opn_voices.h"
#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"
#include "host/register_logs/vgm_writer.h"

using register_logs::VgmWriter;

namespace {

constexpr uint64_t whole_chip_rate = 55467;
constexpr uint32_t whole_rate_clock = 144 * whole_chip_rate;  // 7987248 Hz: 144 clocks a sample on the OPNA
constexpr double chip_rate = whole_chip_rate;
constexpr uint64_t log_rate = 44100;
constexpr uint64_t settle = 4410;  // 44100ths of a second before the key-on
constexpr uint64_t held = 33075;
constexpr size_t compared = 41000;  // chip samples from the key-on
constexpr uint8_t key_on_operator_1 = opn::reg::key_on_value(0b0001, 0);
using opn::reg::am_on, opn::reg::lfo_enable;
constexpr uint8_t silent = 0x7F;
constexpr long earliest_shift = -4;  // where the reference's key-on may sound, from ours
constexpr long latest_shift = 12;
constexpr double full_scale = 32768.0;
constexpr double blend_steps = 1000.0;

struct ProbeCase {
    std::string name;
    FmPatch patch;
    int note = 69;
    uint8_t lfo = 0;  // register 22h at the key-on
};

// Operator 1 alone sounds, with `first` as its settings.
FmPatch operator_1_alone(int feedback, FmOperatorPatch first)
{
    FmPatch patch;
    patch.feedback_algorithm = opn::reg::feedback_algorithm_value(feedback, 7);
    patch.operators[0] = first;
    for (int op = 1; op < 4; ++op)
        patch.operators[op] = {1, silent, 0x1F, 0, 0, 0x0F, 0};
    return patch;
}

std::vector<ProbeCase> probe_cases()
{
    std::vector<ProbeCase> cases;
    // A held level: feedback alone shapes the wave.
    for (int feedback : {0, 5, 6, 7})
        for (int total_level : {0, 8, 20})
            for (int multiple : {1, 3})
                for (int note : {50, 69}) {
                    FmOperatorPatch first{
                        static_cast<uint8_t>(multiple), static_cast<uint8_t>(total_level), 0x1F, 0, 0, 0x0F, 0};
                    cases.push_back({"fb" + std::to_string(feedback) + "_tl" + std::to_string(total_level) + "_m" +
                                         std::to_string(multiple) + "_n" + std::to_string(note),
                                     operator_1_alone(feedback, first), note});
                }
    // Feedback on a decaying level: the envelope's steps must fall on the reference's samples.
    for (int feedback : {0, 6, 7})
        cases.push_back(
            {"decay_fb" + std::to_string(feedback), operator_1_alone(feedback, {1, 4, 0x1F, 0x04, 0x02, 0x37, 0}), 62});
    for (uint8_t mode = 8; mode < 16; ++mode) {
        char name[16];
        std::snprintf(name, sizeof name, "ssg_type_%02X", mode);
        cases.push_back({name, operator_1_alone(0, {1, 4, 0x1F, 0x12, 0x12, 0x2F, mode}), 64});
    }
    for (int rate = 0; rate < 8; ++rate) {
        FmPatch patch = operator_1_alone(0, {1, 4, 0x1F, am_on | 0x02, 0, 0x0F, 0});
        // Pitch sensitivity rises with the rate; amplitude sensitivity cycles 1 to 3.
        patch.pan_lfo_sensitivity = opn::reg::pan_left | opn::reg::pan_right |
                                    opn::reg::am_sensitivity.put(rate % 3 + 1) | opn::reg::pm_sensitivity.put(rate);
        cases.push_back({"lfo_rate" + std::to_string(rate), patch, 69,
                         static_cast<uint8_t>(lfo_enable | opn::reg::lfo_rate.put(rate))});
    }
    return cases;
}

// The patch and the frequency with the LFO stopped; the LFO's start and the key-on come together later.
void set_up(const ProbeCase& probe, const OpnRegisterWrite& write)
{
    write(0, opn::reg::lfo_control, 0);
    write_fm_patch(write, 0, probe.patch);
    write_fm_frequency(write, 0, fm_frequency_for(440.0 * std::pow(2.0, (probe.note - 69) / 12.0), chip_rate));
}

void strike(const ProbeCase& probe, const OpnRegisterWrite& write)
{
    if (probe.lfo != 0)
        write(0, opn::reg::lfo_control, probe.lfo);
    write(0, opn::reg::key_on, key_on_operator_1);
}

std::vector<uint8_t> case_vgm(const ProbeCase& probe)
{
    VgmWriter vgm({0, whole_rate_clock, false, false});
    OpnRegisterWrite write = [&](int port, uint8_t address, uint8_t data) { vgm.write_ym2608(0, port, address, data); };
    set_up(probe, write);
    vgm.wait(settle);
    strike(probe, write);
    vgm.wait(held);
    write(0, opn::reg::key_on, 0);
    vgm.wait(settle);
    return vgm.bytes();
}

// The chip sample the key-on lands on: the log's time in whole chip samples.
constexpr size_t key_on_sample = settle * whole_chip_rate / log_rate;

// Our chip's left output from the key-on, on the 16-bit scale; before it the chip runs as long as
// the reference's does, so that the envelope and LFO counters stand where the reference's stand.
std::vector<double> our_samples(const ProbeCase& probe)
{
    std::unique_ptr<opn::Chip> chip = opn::make_chip(opn::ChipType::ym2608, whole_rate_clock);
    OpnRegisterWrite write = [&](int port, uint8_t address, uint8_t data) { chip->write(port, address, data); };
    set_up(probe, write);
    // The chip's output delay is taken off, as the decoder takes it off.
    size_t delay = chip->output_delay();
    std::vector<int32_t> stereo(2 * std::max(compared + delay, key_on_sample));
    chip->render(stereo.data(), key_on_sample);
    strike(probe, write);
    chip->render(stereo.data(), compared + delay);
    std::vector<double> left(compared);
    for (size_t index = 0; index < compared; ++index)
        left[index] = stereo[2 * (index + delay)] / full_scale;
    return left;
}

std::vector<double> blended(const std::vector<double>& samples, double fraction)
{
    std::vector<double> result(samples.size());
    for (size_t index = 0; index < samples.size(); ++index)
        result[index] = (1 - fraction) * samples[index] + fraction * (index ? samples[index - 1] : 0.0);
    return result;
}

double sample_at(const std::vector<double>& samples, long at)
{
    return at >= 0 && at < static_cast<long>(samples.size()) ? samples[at] : 0.0;
}

// Mean difference in 16-bit steps between ours and the reference from `start` on.
double mean_difference(const std::vector<double>& reference, long start, const std::vector<double>& ours)
{
    double sum = 0;
    for (size_t index = 0; index < ours.size(); ++index)
        sum += std::abs(sample_at(reference, start + static_cast<long>(index)) - ours[index]);
    return sum * full_scale / static_cast<double>(ours.size());
}

double rms_db(const std::vector<double>& samples, long start)
{
    double squares = 0;
    for (size_t index = 0; index < compared; ++index) {
        double value = sample_at(samples, start + static_cast<long>(index));
        squares += value * value;
    }
    return 10 * std::log10(squares / compared + 1e-30);
}

struct Match {
    long start = 0;
    double difference = 1e9;
};

// Where in the reference ours fits best, searched about the key-on's sample.
Match best_match(const std::vector<double>& reference, const std::vector<double>& ours)
{
    Match best;
    for (long shift = earliest_shift; shift <= latest_shift; ++shift) {
        long start = static_cast<long>(key_on_sample) + shift;
        double difference = mean_difference(reference, start, ours);
        if (difference < best.difference)
            best = {start, difference};
    }
    return best;
}

int compare(const std::string& directory)
{
    std::vector<ProbeCase> cases = probe_cases();
    auto reference_of = [&](const ProbeCase& probe) -> std::optional<Sound> {
        return read_sound(directory + "/" + probe.name + ".wav");
    };
    // The blend, measured where there is no feedback to amplify a difference: the first case.
    auto plain = reference_of(cases.front());
    if (!plain) {
        std::fprintf(stderr, "fm-sample-probe: no reference render in %s\n", directory.c_str());
        return 1;
    }
    std::vector<double> plain_ours = our_samples(cases.front());
    double fraction = 0, least = 1e9;
    for (int step = 0; step <= blend_steps / 2; ++step) {
        double difference = best_match(plain->left, blended(plain_ours, step / blend_steps)).difference;
        if (difference < least)
            least = difference, fraction = step / blend_steps;
    }
    std::printf("the reference's output blends %.3f of the sample before into each sample\n", fraction);
    std::printf("%-16s %8s %12s %12s %12s %12s\n", "case", "ref dB", "ours-ref dB", "blended-ref", "mean |diff|",
                "blended");
    for (const ProbeCase& probe : cases) {
        auto reference = reference_of(probe);
        if (!reference) {
            std::printf("%-16s no reference render\n", probe.name.c_str());
            continue;
        }
        std::vector<double> ours = our_samples(probe);
        std::vector<double> ours_blended = blended(ours, fraction);
        Match raw = best_match(reference->left, ours);
        Match through = best_match(reference->left, ours_blended);
        double reference_db = rms_db(reference->left, through.start);
        std::printf("%-16s %8.2f %+12.2f %+12.2f %12.1f %12.1f\n", probe.name.c_str(), reference_db,
                    rms_db(ours, 0) - reference_db, rms_db(ours_blended, 0) - reference_db, raw.difference,
                    through.difference);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "write") {
        std::string directory = argv[2];
        std::ofstream list(directory + "/probes.txt");
        for (const ProbeCase& probe : probe_cases()) {
            std::vector<uint8_t> bytes = case_vgm(probe);
            std::ofstream(directory + "/" + probe.name + ".vgm", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            list << probe.name << '\n';
        }
        return list ? 0 : 1;
    }
    if (mode == "compare")
        return compare(argv[2]);
    std::fprintf(stderr, "usage: fm-sample-probe write|compare DIRECTORY\n");
    return 2;
}
