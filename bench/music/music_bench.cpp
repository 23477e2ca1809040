// Figures of the resident music driver: time from a play run to the first audible sample,
// CPU share and resident memory of the background process while a module plays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "machine/process/residency.h"

namespace {

namespace fs = std::filesystem;

double now_seconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

extern "C" char** environ;

// SDL's disk audio driver writes interleaved 16-bit stereo frames at 48 kHz.
constexpr int sound_rate = 48000;
constexpr int bytes_per_frame = 4;

struct SoundFile {
    std::string path;
};

long sound_frames_written(const SoundFile& sound)
{
    struct stat info {};
    return stat(sound.path.c_str(), &info) == 0 ? static_cast<long>(info.st_size / bytes_per_frame) : 0;
}

void pause_milliseconds(int milliseconds)
{
    timespec step {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    nanosleep(&step, nullptr);
}

// Waits up to ten seconds for the first frame in the sound file.
bool sound_started(const SoundFile& sound)
{
    for (int waited = 0; waited < 10000 && sound_frames_written(sound) == 0; waited += 10)
        pause_milliseconds(10);
    return sound_frames_written(sound) > 0;
}

// First frame at or after `from` with a sample that is not zero, or -1.
long first_audible_frame(const SoundFile& sound, long from)
{
    std::ifstream in(sound.path, std::ios::binary);
    in.seekg(from * bytes_per_frame);
    std::int16_t sample[2];
    for (long frame = from; in.read(reinterpret_cast<char*>(sample), sizeof sample); ++frame)
        if (sample[0] != 0 || sample[1] != 0) return frame;
    return -1;
}

// Runs the driver in `directory` with its output discarded; its exit status, or -1.
int run_driver(const std::string& driver, const std::vector<std::string>& arguments, const std::string& directory)
{
    std::vector<std::string> words {driver};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = -1;
    int started = posix_spawn(&pid, driver.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

unsigned long long cpu_ticks_of(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return 0;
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

long resident_kilobytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[])
{
    double cpu_seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    // The demo file to play: the module by default, OPNATUNE.S98 or FMTUNE.VGM for the FM chips.
    std::string song = argc > 2 ? argv[2] : "MORNING.MOD";
    char pattern[] = "/tmp/music-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    std::string root = pattern;
    std::string registry = root + "/registry";
    std::string music = root + "/music";
    fs::create_directory(registry);
    fs::permissions(registry, fs::perms::owner_all);
    fs::create_directory(music);
    for (const auto& entry : fs::directory_iterator(DEMO_MUSIC_DIRECTORY))
        fs::copy_file(entry.path(), music + "/" + entry.path().filename().string());
    std::string driver = root + "/KIVRA.COM";
    fs::create_symlink(MUSIC_DRIVER_PROGRAM, driver);
    SoundFile sound {root + "/sound.raw"};
    setenv("PC98_RESIDENCY", registry.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sound.path.c_str(), 1);

    int status = 0;
    if (run_driver(driver, {}, music) != 0 || !sound_started(sound)) {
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
            double idle_share = 100.0 * static_cast<double>(cpu_ticks_of(pid) - idle_before) / ticks_per_second / idle_elapsed;
            std::printf("resident process CPU while resident and silent: %.2f %% of one core over %.1f s\n",
                        idle_share, idle_elapsed);
        }
        constexpr int trials = 10;
        double total = 0, worst = 0, run_total = 0, timeline_total = 0;
        int measured = 0;
        for (int trial = 0; trial < trials; ++trial) {
            run_driver(driver, {"/s"}, music);
            pause_milliseconds(200);
            long from = sound_frames_written(sound);
            double start = now_seconds();
            run_driver(driver, {song}, music);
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
            if (seen < 0) continue;
            total += seen;
            timeline_total += static_cast<double>(audible - from) / sound_rate;
            worst = seen > worst ? seen : worst;
            ++measured;
        }
        if (measured > 0) {
            std::printf("play run (start to exit, the song handed over): mean %.1f ms\n", 1000 * run_total / trials);
            std::printf("play run to first audible sample seen in the sound file: mean %.1f ms, worst %.1f ms (%d runs)\n",
                        1000 * total / measured, 1000 * worst, measured);
            std::printf("  the same on the sound file's own timeline: mean %.1f ms "
                        "(both include the disk driver's file buffering)\n", 1000 * timeline_total / measured);
        }
        run_driver(driver, {song}, music);
        pause_milliseconds(500);
        unsigned long long ticks_before = cpu_ticks_of(pid);
        double start = now_seconds();
        pause_milliseconds(static_cast<int>(cpu_seconds * 1000));
        double elapsed = now_seconds() - start;
        unsigned long long ticks_after = cpu_ticks_of(pid);
        double share = 100.0 * static_cast<double>(ticks_after - ticks_before) / ticks_per_second / elapsed;
        std::printf("resident process CPU while a module plays: %.2f %% of one core over %.1f s\n", share, elapsed);
        std::printf("resident process memory (VmRSS) while playing: %ld KB\n", resident_kilobytes(pid));
        run_driver(driver, {}, music);  // this row releases on a run without arguments
    }
    for (const ResidentBlock& left : list_resident_blocks(registry)) kill(left.process_id, SIGKILL);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
