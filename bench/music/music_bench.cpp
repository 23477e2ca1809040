// Figures of the resident music driver: time from a play run to the first audible sample,
// CPU share and memory of the resident process and its song decoders while a song plays.
//
//   music_bench [seconds] [song ...]   (default: 10 s; the 4-channel demo tune, then each song
//   named: a demo file by its name, such as OPNATUNE.S98 for the FM chips, or a host path; with
//   none named, pingus-data's 15-channel pingus-3.it as a heavy module when it is installed)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "bench/music/driver_calls.h"
#include "machine/process/residency.h"
#include "tests/support/built_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* heavy_module = "/usr/share/games/pingus/data/music/pingus-3.it";

// First frame at or after `from` with a sample that is not zero, or -1.
long first_audible_frame(const SoundFile& sound, long from)
{
    long written = sound_frames_written(sound);
    for (long frame = from; frame < written; frame += 64) {
        if (sound_peak(sound, frame, 64) > 0)
            return frame;
    }
    return -1;
}

unsigned long long cpu_ticks_of(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    size_t name_end = text.rfind(')');
    if (name_end == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::string field;
    for (size_t index = name_end + 2; index <= text.size(); ++index) {
        if (index == text.size() || text[index] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(text[index]);
        }
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return fields.size() > 12 ? std::stoull(fields[11]) + std::stoull(fields[12]) : 0;
}

// A field of /proc/<pid>/status (VmRSS:) or of its smaps_rollup (Pss:), in KB; 0 when missing.
long process_kilobytes(pid_t pid, const std::string& field)
{
    std::string base = "/proc/" + std::to_string(pid);
    std::ifstream in(base + (field == "Pss:" ? "/smaps_rollup" : "/status"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
    }
    return 0;
}

std::vector<pid_t> children_of(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; in >> child;)
        children.push_back(child);
    return children;
}

// The sum of a process's and its children's (the decoder's) CPU ticks.
unsigned long long family_ticks(pid_t pid)
{
    unsigned long long ticks = cpu_ticks_of(pid);
    for (pid_t child : children_of(pid))
        ticks += cpu_ticks_of(child);
    return ticks;
}

long family_kilobytes(pid_t pid, const char* field)
{
    long kilobytes = process_kilobytes(pid, field);
    for (pid_t child : children_of(pid))
        kilobytes += process_kilobytes(child, field);
    return kilobytes;
}

void measure_module(const std::string& driver, const std::string& music, const SoundFile& sound, pid_t pid,
                    const std::string& module, double cpu_seconds)
{
    long ticks_per_second = sysconf(_SC_CLK_TCK);
    constexpr int trials = 10;
    double total = 0, worst = 0, run_total = 0, timeline_total = 0;
    int measured = 0;
    for (int trial = 0; trial < trials; ++trial) {
        run_driver(driver, {"/s"}, music);
        pause_milliseconds(300);
        long from = sound_frames_written(sound);
        double start = now_seconds();
        run_driver(driver, {module}, music);
        run_total += now_seconds() - start;
        double seen = -1;
        long audible = -1;
        while (now_seconds() - start < 2.0) {
            audible = first_audible_frame(sound, from);
            if (audible >= 0) {
                seen = now_seconds() - start;
                break;
            }
            pause_milliseconds(1);
        }
        if (seen < 0)
            continue;
        total += seen;
        timeline_total += static_cast<double>(audible - from) / sound_rate;
        worst = seen > worst ? seen : worst;
        ++measured;
    }
    std::printf("  play run (start to exit, the song handed over): mean %.1f ms\n", 1000 * run_total / trials);
    if (measured > 0) {
        std::printf(
            "  play run to first audible sample seen in the sound file: mean %.1f ms, worst %.1f ms (%d runs)\n",
            1000 * total / measured, 1000 * worst, measured);
        std::printf("    the same on the sound file's own timeline: mean %.1f ms "
                    "(both include the disk driver's pacing)\n",
                    1000 * timeline_total / measured);
    }
    run_driver(driver, {module}, music);
    pause_milliseconds(500);
    unsigned long long ticks_before = family_ticks(pid);
    double start = now_seconds();
    pause_milliseconds(static_cast<int>(cpu_seconds * 1000));
    double elapsed = now_seconds() - start;
    double share = 100.0 * static_cast<double>(family_ticks(pid) - ticks_before) / ticks_per_second / elapsed;
    std::printf("  resident process and its decoder, CPU while it plays: %.2f %% of one core over %.1f s\n", share,
                elapsed);
    std::printf("  their memory while playing: VmRSS %ld KB, PSS %ld KB\n", family_kilobytes(pid, "VmRSS:"),
                family_kilobytes(pid, "Pss:"));
}

}  // namespace

int main(int argc, char* argv[])
{
    double cpu_seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    std::vector<std::string> modules = {"MORNING.MOD"};
    for (int index = 2; index < argc; ++index)
        modules.push_back(argv[index]);
    if (argc <= 2 && fs::exists(heavy_module))
        modules.push_back(heavy_module);
    char pattern[] = "/tmp/music-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    std::string root = pattern;
    std::string registry = root + "/registry";
    std::string music = root + "/music";
    fs::create_directory(registry);
    fs::permissions(registry, fs::perms::owner_all);
    fs::create_directory(music);
    for (const auto& entry : fs::directory_iterator(built::demo_music_directory))
        fs::copy_file(entry.path(), music + "/" + entry.path().filename().string());
    std::string driver = root + "/KIVRA.COM";
    fs::create_symlink(built::music_driver, driver);
    for (size_t index = 1; index < modules.size(); ++index) {
        if (fs::exists(music + "/" + modules[index]))
            continue;  // a demo file, by its name
        std::string name = "HEAVY" + std::to_string(index) + fs::path(modules[index]).extension().string();
        fs::copy_file(modules[index], music + "/" + name);
        modules[index] = name;
    }
    SoundFile sound{root + "/sound.raw"};
    SoundTap tap(sound);
    setenv("PC98_RESIDENCY", registry.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", tap.pipe_path().c_str(), 1);

    int status = 0;
    if (run_driver(driver, {}, music) != 0) {
        std::fprintf(stderr, "music bench: the driver did not install\n");
        status = 1;
    }
    std::optional<ResidentBlock> block = find_resident_block(registry, "KIVRA.COM");
    if (status == 0 && block) {
        pid_t pid = block->process_id;
        long ticks_per_second = sysconf(_SC_CLK_TCK);
        {
            unsigned long long idle_before = cpu_ticks_of(pid);
            double idle_start = now_seconds();
            pause_milliseconds(3000);
            double idle_elapsed = now_seconds() - idle_start;
            double idle_share = 100.0 * static_cast<double>(cpu_ticks_of(pid) - idle_before) / ticks_per_second /
                                idle_elapsed;
            std::printf("resident process CPU while resident and silent: %.2f %% of one core over %.1f s\n", idle_share,
                        idle_elapsed);
        }
        for (const std::string& module : modules) {
            std::printf("%s:\n", module.c_str());
            measure_module(driver, music, sound, pid, module, cpu_seconds);
        }
        run_driver(driver, {}, music);  // this row releases on a run without arguments
    }
    for (const ResidentBlock& left : list_resident_blocks(registry))
        kill(left.process_id, SIGKILL);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
