// fork/exec with a deadline, pipes read with poll, and the disk driver's sample file read back.
#include "tests/host/music/driver_run.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double now_seconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

std::vector<int16_t> read_frames(const SoundFile& sound, long first, long count)
{
    std::vector<int16_t> samples;
    std::ifstream in(sound.path, std::ios::binary);
    if (!in || count <= 0 || first < 0) return samples;
    in.seekg(first * 4);
    samples.resize(static_cast<size_t>(count) * 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    return samples;
}

}  // namespace

ProgramResult run_host_program(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, double timeout_seconds)
{
    ProgramCall call;
    call.program = program;
    call.arguments = arguments;
    call.working_directory = directory;
    call.timeout_seconds = timeout_seconds;
    call.errors_into_output = true;
    call.stop_when_ended = true;
    return run_built_program(call);
}

long sound_frames_written(const SoundFile& sound)
{
    struct stat info {};
    if (stat(sound.path.c_str(), &info) != 0) return 0;
    return static_cast<long>(info.st_size / 4);
}

bool wait_for_sound_frames(const SoundFile& sound, long frames, double timeout_seconds)
{
    double deadline = now_seconds() + timeout_seconds;
    while (sound_frames_written(sound) < frames) {
        if (now_seconds() > deadline) return false;
        pause_milliseconds(10);
    }
    return true;
}

double sound_level(const SoundFile& sound, long first, long count)
{
    std::vector<int16_t> samples = read_frames(sound, first, count);
    if (samples.empty()) return 0;
    double sum = 0;
    for (int16_t sample : samples) sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

int sound_peak(const SoundFile& sound, long first, long count)
{
    int peak = 0;
    for (int16_t sample : read_frames(sound, first, count)) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

void pause_milliseconds(int milliseconds)
{
    timespec step {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    nanosleep(&step, nullptr);
}

bool process_alive(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return false;
    size_t name_end = text.rfind(')');
    return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] != 'Z';
}
