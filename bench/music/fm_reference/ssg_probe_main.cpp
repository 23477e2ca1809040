// fm-ssg-probe write DIRECTORY | edges WAV [from_seconds count]: the SSG's timing against the
// reference. `write` makes one VGM per case (SSG writes at chosen moments on the OPNA at its
// default clock) and a list; `edges` prints where the level of a recording changes, in SSG ticks
// (clock / 32) from the file's start, so that a recording of the reference at a rate of whole
// samples per tick shows each edge on the tick it falls on. `steps VGM WAV seconds` sets each step
// of the reference's level (the envelope alone in `envelope_steps`) beside our nearest; `ours VGM
// seconds` prints our render of a VGM's SSG, a sample a line, to meet waveform against waveform.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/music/fm_reference/sound_analysis.h"
#include "host/opn/opn_chip.h"
#include "host/opn/register_map.h"
#include "host/register_logs/vgm_writer.h"

using register_logs::VgmWriter;

namespace {

constexpr uint32_t clock_hz = opn::ym2608_default_clock;
constexpr double tick_hz = clock_hz / 32.0;
constexpr int trials = 200;
constexpr int reset_cases = 24;
constexpr uint64_t trial_samples = 883;  // 44100ths of a second a trial
constexpr uint64_t trial_start = 500;
constexpr uint64_t trial_write = 600;

struct TimedWrite {
    uint64_t at;  // 44100ths of a second
    uint8_t address;
    uint8_t data;
};

struct ProbeCase {
    std::string name;
    std::vector<uint8_t> vgm;
    std::vector<TimedWrite> writes;
};

// A VGM and the same writes as a list, for our chip.
struct Log {
    struct Clocked {
        VgmWriter vgm{{0, clock_hz, false, false}};
        uint64_t now = 0;
        void wait(uint64_t samples)
        {
            vgm.wait(samples);
            now += samples;
        }
        std::vector<uint8_t> bytes() const { return vgm.bytes(); }
    };
    std::vector<TimedWrite> writes;
    Clocked vgm;
    void write(uint8_t address, uint8_t data)
    {
        vgm.vgm.write_ym2608(0, 0, address, data);
        writes.push_back({vgm.now, address, data});
    }
    void tone(int channel, int period)
    {
        write(static_cast<uint8_t>(2 * channel), static_cast<uint8_t>(period & 0xFF));
        write(static_cast<uint8_t>(2 * channel + 1), static_cast<uint8_t>(period >> 8));
    }
};

std::vector<ProbeCase> cases()
{
    std::vector<ProbeCase> all;
    {
        // A plain square from the reset.
        Log log;
        log.tone(0, 0x40);
        log.write(0x07, 0x3E);
        log.write(0x08, 0x0F);
        log.vgm.wait(44100 / 2);
        all.push_back({"square", log.vgm.bytes(), log.writes});
    }
    {
        // Period writes at many moments against the tick grid: a long period, then a short one
        // the counter has passed, so the square turns at the first tick that sees it.
        Log log;
        log.tone(0, 0x414);
        log.write(0x07, 0x3E);
        log.write(0x08, 0x0F);
        log.vgm.wait(trial_start);
        for (int trial = 0; trial < trials; ++trial) {
            log.write(1, 0x04);
            log.vgm.wait(trial_write - trial_start);
            log.write(1, 0x01);  // period 114h
            log.vgm.wait(trial_samples - trial_write + trial_start);
        }
        all.push_back({"period_writes", log.vgm.bytes(), log.writes});
    }
    {
        // The envelope alone (tone and noise off: the output is its level): each shape from a write
        // at a moment of its own, then a period written in the middle of a ramp.
        Log log;
        log.write(0x07, 0x3F);
        log.write(0x08, 0x10);
        log.write(0x0B, 0x00);
        log.write(0x0C, 0x01);  // 256 ticks a step
        log.vgm.wait(trial_start);
        uint64_t at = 0;
        for (uint8_t shape : {0x08, 0x0A, 0x0C, 0x0E, 0x0E, 0x0A}) {
            log.write(0x0D, shape);
            log.vgm.wait(1913 + at++ * 7);  // a little over five ramps, the start drifting against the ticks
        }
        log.write(0x0D, 0x0C);
        log.vgm.wait(600);
        log.write(0x0B, 0x80);  // 384 ticks a step from mid-ramp
        log.vgm.wait(1500);
        all.push_back({"envelope_steps", log.vgm.bytes(), log.writes});
    }
    {
        // Fixed levels on one, two and three channels at once (tone and noise off: the output is
        // their sum), to meet how the reference joins the channels.
        Log log;
        log.write(0x07, 0x3F);
        log.vgm.wait(trial_start);
        const uint8_t levels[][3] = {{15, 0, 0}, {0, 15, 0}, {15, 15, 0}, {15, 15, 15}, {12, 12, 12}, {15, 12, 9},
                                     {9, 9, 0},  {6, 6, 6},  {15, 0, 15}, {13, 14, 15}, {1, 1, 1},    {8, 8, 8}};
        for (const auto& set : levels) {
            for (int channel = 0; channel < 3; ++channel)
                log.write(static_cast<uint8_t>(0x08 + channel), set[channel]);
            log.vgm.wait(441);
        }
        all.push_back({"channel_sums", log.vgm.bytes(), log.writes});
    }
    {
        // The noise alone on A at its slowest from the reset, then faster from a write mid-run.
        Log log;
        log.write(0x06, 0x1F);
        log.write(0x07, 0x37);
        log.write(0x08, 0x0F);
        log.vgm.wait(4410);
        log.write(0x06, 0x0C);
        log.vgm.wait(4410);
        all.push_back({"noise_steps", log.vgm.bytes(), log.writes});
    }
    {
        // Noise period writes at many moments against its steps: 31 at each trial's start, 12 at
        // its middle.
        Log log;
        log.write(0x07, 0x37);
        log.write(0x08, 0x0F);
        for (int trial = 0; trial < trials; ++trial) {
            uint64_t wait = trial_write - trial_start + static_cast<uint64_t>(trial * 7 % 61);
            log.write(0x06, 0x1F);
            log.vgm.wait(wait);
            log.write(0x06, 0x0C);
            log.vgm.wait(trial_samples - wait);
        }
        all.push_back({"noise_period_writes", log.vgm.bytes(), log.writes});
    }
    for (int at = 0; at < 22; ++at) {
        // One noise period write a file, at moments a sample apart across the old period's steps.
        Log log;
        log.write(0x06, 0x1F);
        log.write(0x07, 0x37);
        log.write(0x08, 0x0F);
        log.vgm.wait(2000 + static_cast<uint64_t>(at));
        log.write(0x06, 0x0C);
        log.vgm.wait(2000);
        all.push_back({"noise_write_" + std::to_string(at), log.vgm.bytes(), log.writes});
    }
    for (int at = 1; at <= reset_cases; ++at) {
        // From the reset the tone flips at every tick (period 0) until its period is written.
        Log log;
        log.write(0x07, 0x3E);
        log.write(0x08, 0x0F);
        log.vgm.wait(static_cast<uint64_t>(at));
        log.write(0, 0x40);
        log.vgm.wait(4410);
        all.push_back({"reset_" + std::to_string(at), log.vgm.bytes(), log.writes});
    }
    return all;
}

int edges(const std::string& path, double from_seconds, double seconds)
{
    auto sound = read_sound(path);
    if (!sound)
        return 1;
    const std::vector<double>& s = sound->left;
    size_t first = static_cast<size_t>(from_seconds * sound->rate);
    size_t last = std::min(s.size(), first + static_cast<size_t>(seconds * sound->rate));
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
        double change = s[i] - s[i - 1];
        if (std::abs(change) * 32768 > 40)
            std::printf("%10zu %12.3f ticks %+8.0f\n", i, i * tick_hz / sound->rate, change * 32768);
    }
    return 0;
}

// Our chip's left output for the writes, at its own rate, placed as the decoder places them.
Sound our_render(const std::vector<TimedWrite>& writes, double seconds)
{
    std::unique_ptr<opn::Chip> chip = opn::make_chip(opn::ChipType::ym2608, clock_hz);
    constexpr uint64_t clocks_per_unit = 144 * 44100ull;
    std::vector<int32_t> stereo;
    size_t rendered = 0;
    auto render_to = [&](size_t due) {
        stereo.resize(2 * std::max(due, rendered));
        if (due > rendered)
            chip->render(stereo.data() + 2 * rendered, due - rendered);
        rendered = std::max(due, rendered);
    };
    for (const TimedWrite& w : writes) {
        uint64_t position = w.at * clock_hz;
        render_to(static_cast<size_t>(position / clocks_per_unit));
        chip->place_writes(static_cast<double>(position % clocks_per_unit) / clocks_per_unit);
        chip->write(0, w.address, w.data);
    }
    size_t delay = chip->output_delay();
    render_to(static_cast<size_t>(seconds * clock_hz / 144) + delay);
    Sound sound;
    sound.rate = static_cast<int>(clock_hz / 144);
    for (size_t i = delay; i < rendered; ++i)
        sound.left.push_back(stereo[2 * i] / 32768.0);
    return sound;
}

// The first edge of our band-limited output after `from` (in samples): where it crosses the
// middle of its step, in samples.
double our_edge_after(const std::vector<double>& s, double from)
{
    for (size_t i = static_cast<size_t>(std::max(2.0, from - 20)); i + 1 < s.size(); ++i) {
        double before = s[i - 2], after = s[i + 20 < s.size() ? i + 20 : i];
        (void)after;
        double middle = (s[i - 1] + s[i]) / 2;
        (void)middle;
        double level_before = s[static_cast<size_t>(std::max(2.0, from - 20))];
        double half = level_before > 4095 / 32768.0 ? level_before / 2 : 4095 / 32768.0;
        (void)before;
        bool crossed = level_before > 4095 / 32768.0 ? s[i] < half && s[i - 1] >= half
                                                     : s[i] >= half && s[i - 1] < half;
        if (crossed) {
            double position = (i - 1) + (half - s[i - 1]) / (s[i] - s[i - 1]);
            if (position >= from - 1)
                return position;
        }
    }
    return -1;
}

// For each trial of `period_writes`: the write's time in ticks, its fraction of a tick, its
// fraction of a chip sample, and the ticks from it to the reference's first edge after it.
int trial_edges(const std::string& path)
{
    auto sound = read_sound(path);
    if (!sound)
        return 1;
    const std::vector<double>& s = sound->left;
    std::vector<ProbeCase> all = cases();
    Sound ours = our_render(all[1].writes, 5);
    for (int trial = 0; trial < trials; ++trial) {
        uint64_t write_at = trial * trial_samples + trial_write;
        double write_ticks = write_at * tick_hz / 44100;
        double chip = write_at * (clock_hz / 144.0) / 44100;
        size_t from = static_cast<size_t>(write_ticks / tick_hz * sound->rate);
        double edge = -1;
        for (size_t i = from; i < s.size() && i < from + 20000; ++i) {
            double change = s[i] - s[i - 1];
            if (std::abs(change) * 32768 > 40) {
                // A split edge: its parts' weighted middle.
                double part = change * 32768 / 8190;
                double next = (s[i + 3] - s[i + 2]) * 32768 / 8190;
                edge = i + (std::abs(part) < 0.99 && std::abs(next) > 0.01 ? 3 * (1 - std::abs(part)) : 0);
                break;
            }
        }
        double ours_at = our_edge_after(ours.left, chip);
        // The model: a write waits for the next moment of a grid three quarters of a tick apart;
        // the first whole tick at or after that moment sees it.
        double seen = std::ceil(std::ceil(write_ticks / 0.75 - 1e-9) * 0.75 - 1e-9);
        std::printf("%4d %12.3f %6.3f %6.3f %6.3f %9.3f %9.3f\n", trial, write_ticks,
                    write_ticks - std::floor(write_ticks), write_ticks - 3 * std::floor(write_ticks / 3),
                    chip - std::floor(chip), edge * tick_hz / sound->rate - seen, ours_at * 4.5 - seen);
    }
    return 0;
}

// For each reset case: the reference's and our first three edges after 1 ms, in ticks.
int reset_edges(const std::string& directory)
{
    std::vector<ProbeCase> all = cases();
    for (const ProbeCase& probe : all) {
        if (probe.name.rfind("reset_", 0) != 0)
            continue;
        auto sound = read_sound(directory + "/" + probe.name + ".wav");
        if (!sound)
            continue;
        Sound ours = our_render(probe.writes, 0.05);
        const std::vector<double>& s = sound->left;
        std::printf("%-10s", probe.name.c_str());
        size_t from = static_cast<size_t>(0.001 * sound->rate);
        int found = 0;
        for (size_t i = from; i + 3 < s.size() && found < 3; ++i) {
            double change = (s[i] - s[i - 1]) * 32768 / 8190;
            if (std::abs(change) > 0.01) {
                double next = (s[i + 3] - s[i + 2]) * 32768 / 8190;
                double edge = i + (std::abs(change) < 0.99 && std::abs(next) > 0.01 ? 3 * (1 - std::abs(change)) : 0);
                std::printf(" ref %9.2f", edge * tick_hz / sound->rate);
                i += 6;
                ++found;
            }
        }
        double at = 0.001 * ours.rate;
        for (int edge = 0; edge < 3; ++edge) {
            at = our_edge_after(ours.left, at + 1);
            std::printf(" ours %9.2f", at * 4.5);
        }
        std::printf("\n");
    }
    return 0;
}

// The SSG writes of a VGM (port 0, registers 00h-0Fh) with their times.
std::vector<TimedWrite> vgm_ssg_writes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<TimedWrite> writes;
    if (b.size() < 0x40)
        return writes;
    size_t at = 0x34 + (b[0x34] | b[0x35] << 8 | b[0x36] << 16 | static_cast<uint32_t>(b[0x37]) << 24);
    uint64_t now = 0;
    while (at < b.size()) {
        uint8_t command = b[at];
        if (command == 0x56 || command == 0x57) {
            if (command == 0x56 && b[at + 1] < 0x10)
                writes.push_back({now, b[at + 1], b[at + 2]});
            at += 3;
        } else if (command == 0x61) {
            now += b[at + 1] | b[at + 2] << 8;
            at += 3;
        } else if (command == 0x62 || command == 0x63) {
            now += command == 0x62 ? 735 : 882;
            ++at;
        } else if ((command & 0xF0) == 0x70) {
            now += (command & 0x0F) + 1u;
            ++at;
        } else if (command == 0x67) {
            at += 7 + (b[at + 3] | b[at + 4] << 8 | b[at + 5] << 16 | static_cast<uint32_t>(b[at + 6]) << 24);
        } else {
            break;
        }
    }
    return writes;
}

// The reference's edges beside ours over the first seconds of a VGM's SSG: each reference edge
// and our nearest, their difference in ticks.
int compare_edges(const std::string& vgm, const std::string& wav, double seconds)
{
    auto sound = read_sound(wav);
    if (!sound)
        return 1;
    Sound ours = our_render(vgm_ssg_writes(vgm), seconds + 0.1);
    const std::vector<double>& s = sound->left;
    for (size_t i = 1; i + 3 < s.size() && i < seconds * sound->rate; ++i) {
        double change = (s[i] - s[i - 1]) * 32768;
        if (std::abs(change) < 300)
            continue;
        double ticks = i * tick_hz / sound->rate;
        double near = our_edge_after(ours.left, ticks / 4.5 - 3);
        std::printf("%12.2f %+7.0f ours %+8.2f\n", ticks, change, near * 4.5 - ticks);
        i += 8;
    }
    return 0;
}

// The moments the level of a sound changes (a step of the envelope), in ticks: the reference's
// (recorded at a whole number of samples per tick) where one sample differs from the last, ours
// (band-limited) at the middle of each change.
std::vector<double> reference_steps(const std::vector<double>& s, double rate, double seconds)
{
    std::vector<double> steps;
    for (size_t i = 1; i < s.size() && i < seconds * rate; ++i)
        if (std::abs(s[i] - s[i - 1]) * 32768 > 8)
            steps.push_back(i * tick_hz / rate);
    return steps;
}

std::vector<double> our_steps(const std::vector<double>& s, double rate, double seconds)
{
    std::vector<double> steps;
    constexpr size_t reach = 8;  // beyond the band-limited step's ringing
    for (size_t i = reach; i + reach < s.size() && i < seconds * rate;) {
        double before = s[i - reach], after = s[i + reach];
        if (std::abs(after - before) * 32768 <= 20 || std::abs(s[i] - s[i - 1]) < 0.3 * std::abs(after - before)) {
            ++i;
            continue;
        }
        double middle = (before + after) / 2;
        for (size_t j = i - 6; j < i + 6; ++j) {
            if ((s[j - 1] - middle) * (s[j] - middle) <= 0 && s[j] != s[j - 1]) {
                double at = static_cast<double>(j - 1) + (middle - s[j - 1]) / (s[j] - s[j - 1]);
                steps.push_back(at * tick_hz / rate);
                break;
            }
        }
        i += reach;
    }
    return steps;
}

// Each reference step of a VGM's SSG beside our nearest, and the difference in ticks.
int compare_steps(const std::string& vgm, const std::string& wav, double seconds)
{
    auto sound = read_sound(wav);
    if (!sound)
        return 1;
    Sound ours = our_render(vgm_ssg_writes(vgm), seconds + 0.1);
    std::vector<double> reference = reference_steps(sound->left, sound->rate, seconds);
    std::vector<double> mine = our_steps(ours.left, ours.rate, seconds);
    if (mine.empty())
        return 1;
    for (size_t i = 0; i < reference.size(); ++i) {
        // A step the reference spreads over two samples counts once, at its first.
        if (i > 0 && reference[i] - reference[i - 1] < 1.01)
            continue;
        auto next = std::lower_bound(mine.begin(), mine.end(), reference[i]);
        double nearest = next == mine.end() ? mine.back() : *next;
        if (next != mine.begin() && (next == mine.end() || reference[i] - next[-1] < *next - reference[i]))
            nearest = next[-1];
        std::printf("%12.2f ours %+8.2f\n", reference[i], nearest - reference[i]);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string mode = argc >= 3 ? argv[1] : "";
    if (mode == "write") {
        std::string directory = argv[2];
        std::ofstream list(directory + "/probes.txt");
        for (const ProbeCase& probe : cases()) {
            std::ofstream(directory + "/" + probe.name + ".vgm", std::ios::binary)
                .write(reinterpret_cast<const char*>(probe.vgm.data()), static_cast<std::streamsize>(probe.vgm.size()));
            list << probe.name << '\n';
        }
        return list ? 0 : 1;
    }
    if (mode == "compare" && argc == 5)
        return compare_edges(argv[2], argv[3], std::stod(argv[4]));
    if (mode == "steps" && argc == 5)
        return compare_steps(argv[2], argv[3], std::stod(argv[4]));
    if (mode == "ours" && argc == 4) {
        // Our chip's output for a VGM's SSG at its own rate, a sample a line, for other tools.
        for (double sample : our_render(vgm_ssg_writes(argv[2]), std::stod(argv[3])).left)
            std::printf("%.1f\n", sample * 32768);
        return 0;
    }
    if (mode == "resets")
        return reset_edges(argv[2]);
    if (mode == "trials")
        return trial_edges(argv[2]);
    if (mode == "edges")
        return edges(argv[2], argc > 3 ? std::stod(argv[3]) : 0, argc > 4 ? std::stod(argv[4]) : 0.01);
    std::fprintf(stderr,
                 "usage: fm-ssg-probe write DIRECTORY | edges WAV [from_seconds seconds] | compare VGM WAV seconds | "
                 "steps VGM WAV seconds | ours VGM seconds | resets DIRECTORY | trials WAV\n");
    return 2;
}
