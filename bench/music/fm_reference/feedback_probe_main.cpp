// fm-feedback-probe write DIRECTORY | compare DIRECTORY: operator 1 alone with feedback, at several
// feedback amounts, total levels, multiples and notes, on a clock whose chip rate is a whole 55467
// Hz, so that the reference recorded at that rate meets our chip sample for sample. `write` makes
// one VGM per case and a list; `compare` reads the reference's NAME.wav beside each and prints, per
// case, the levels and the mean difference per sample: ours as it is, and ours through the
// reference's output stage, which blends each sample with a part of the one before (a fixed
// fraction of a sample's delay, a gentle low-pass): the fraction is measured on the case without
// feedback.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/music/fm_reference/sound_analysis.h"
#include "host/demo_music/opn_voices.h"
#include "host/demo_music/register_log_writer.h"
#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"

namespace {

constexpr uint32_t whole_rate_clock = 7987248;  // 144 * 55467
constexpr double chip_rate = whole_rate_clock / 144.0;
constexpr uint64_t settle = 4410;               // 44100ths of a second before the key-on
constexpr uint64_t held = 22050;
constexpr size_t compared = 16000;              // chip samples from the key-on
constexpr uint8_t key_on_operator_1 = 0x10;     // register 28h, channel 1
constexpr int largest_shift = 3;
constexpr double full_scale = 32768.0;

struct ProbeCase {
    int feedback, total_level, multiple, note;
    std::string name() const
    {
        return "fb" + std::to_string(feedback) + "_tl" + std::to_string(total_level) + "_m" + std::to_string(multiple) +
               "_n" + std::to_string(note);
    }
};

std::vector<ProbeCase> probe_cases()
{
    std::vector<ProbeCase> cases;
    for (int feedback : {0, 5, 6, 7})
        for (int total_level : {0, 8, 20})
            for (int multiple : {1, 3})
                for (int note : {50, 69}) cases.push_back({feedback, total_level, multiple, note});
    return cases;
}

// Writes the case to `write`: the patch and the frequency, then (after `between`) the key-on alone.
void play_case(const ProbeCase& probe, const OpnRegisterWrite& write, const std::function<void()>& between)
{
    FmPatch patch;
    patch.feedback_algorithm = static_cast<uint8_t>(probe.feedback << 3 | 7);
    for (int op = 0; op < 4; ++op)
        patch.operators[op] = {static_cast<uint8_t>(op == 0 ? probe.multiple : 1),
                               static_cast<uint8_t>(op == 0 ? probe.total_level : 0x7F), 0x1F, 0, 0, 0x0F, 0};
    write_fm_patch(write, 0, patch);
    write_fm_frequency(write, 0, fm_frequency_for(440.0 * std::pow(2.0, (probe.note - 69) / 12.0), chip_rate));
    between();
    write(0, opn::reg::key_on, key_on_operator_1);
}

std::vector<uint8_t> case_vgm(const ProbeCase& probe)
{
    VgmWriter vgm({0, whole_rate_clock, false, false});
    OpnRegisterWrite write = [&](int port, uint8_t address, uint8_t data) { vgm.write_ym2608(0, port, address, data); };
    play_case(probe, write, [&] { vgm.wait(settle); });
    vgm.wait(held);
    write(0, opn::reg::key_on, 0);
    vgm.wait(settle);
    return vgm.bytes();
}

// Our chip's left output from the key-on, on the 16-bit scale.
std::vector<double> our_samples(const ProbeCase& probe)
{
    std::unique_ptr<opn::Chip> chip = opn::make_chip(opn::ChipType::ym2608, whole_rate_clock);
    OpnRegisterWrite write = [&](int port, uint8_t address, uint8_t data) { chip->write(port, address, data); };
    play_case(probe, write, [] {});
    std::vector<int32_t> stereo(2 * compared);
    chip->render(stereo.data(), compared);
    std::vector<double> left(compared);
    for (size_t index = 0; index < compared; ++index) left[index] = stereo[2 * index] / full_scale;
    return left;
}

std::vector<double> blended(const std::vector<double>& samples, double fraction)
{
    std::vector<double> result(samples.size());
    for (size_t index = 0; index < samples.size(); ++index)
        result[index] = (1 - fraction) * samples[index] + fraction * (index ? samples[index - 1] : 0.0);
    return result;
}

// Mean difference in 16-bit steps between ours and the reference from `start` on.
double mean_difference(const std::vector<double>& reference, long start, const std::vector<double>& ours)
{
    double sum = 0;
    for (size_t index = 0; index < ours.size(); ++index) {
        long at = start + static_cast<long>(index);
        sum += std::abs((at >= 0 && at < static_cast<long>(reference.size()) ? reference[at] : 0.0) - ours[index]);
    }
    return sum * full_scale / static_cast<double>(ours.size());
}

double rms_db(const std::vector<double>& samples, long start)
{
    double squares = 0;
    for (size_t index = 0; index < compared; ++index) {
        long at = start + static_cast<long>(index);
        double value = at >= 0 && at < static_cast<long>(samples.size()) ? samples[at] : 0.0;
        squares += value * value;
    }
    return 10 * std::log10(squares / compared + 1e-30);
}

struct Match {
    long start = 0;
    double difference = 1e9;
};

Match best_match(const std::vector<double>& reference, const std::vector<double>& ours)
{
    long first = 0;
    while (first < static_cast<long>(reference.size()) && reference[first] == 0) ++first;
    Match best;
    for (long shift = -largest_shift; shift <= largest_shift; ++shift) {
        double difference = mean_difference(reference, first - 1 + shift, ours);
        if (difference < best.difference) best = {first - 1 + shift, difference};
    }
    return best;
}

int compare(const std::string& directory)
{
    std::vector<ProbeCase> cases = probe_cases();
    auto reference_of = [&](const ProbeCase& probe) -> std::optional<Sound> { return read_sound(directory + "/" + probe.name() + ".wav"); };
    // The blend, measured where there is no feedback to amplify a difference: the first case.
    auto plain = reference_of(cases.front());
    if (!plain) {
        std::fprintf(stderr, "fm-feedback-probe: no reference render in %s\n", directory.c_str());
        return 1;
    }
    std::vector<double> plain_ours = our_samples(cases.front());
    double fraction = 0, least = 1e9;
    for (int step = 0; step <= 500; ++step) {
        double difference = best_match(plain->left, blended(plain_ours, step / 1000.0)).difference;
        if (difference < least) least = difference, fraction = step / 1000.0;
    }
    std::printf("the reference's output blends %.3f of the sample before into each sample\n", fraction);
    std::printf("%-16s %8s %12s %12s %12s %12s\n", "case", "ref dB", "ours-ref dB", "blended-ref", "mean |diff|", "blended");
    for (const ProbeCase& probe : cases) {
        auto reference = reference_of(probe);
        if (!reference) continue;
        std::vector<double> ours = our_samples(probe);
        std::vector<double> ours_blended = blended(ours, fraction);
        Match raw = best_match(reference->left, ours);
        Match through = best_match(reference->left, ours_blended);
        double reference_db = rms_db(reference->left, through.start);
        std::printf("%-16s %8.2f %+12.2f %+12.2f %12.1f %12.1f\n", probe.name().c_str(), reference_db,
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
            std::ofstream(directory + "/" + probe.name() + ".vgm", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            list << probe.name() << '\n';
        }
        return list ? 0 : 1;
    }
    if (mode == "compare") return compare(argv[2]);
    std::fprintf(stderr, "usage: fm-feedback-probe write|compare DIRECTORY\n");
    return 2;
}
