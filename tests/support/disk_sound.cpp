// The disk driver's sample file filled through a pipe and read back.
#include "tests/support/disk_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int16_t> read_frames(const SoundFile& sound, long first, long count)
{
    std::vector<int16_t> samples;
    std::ifstream in(sound.path, std::ios::binary);
    if (!in || count <= 0 || first < 0)
        return samples;
    in.seekg(first * 4);
    samples.resize(static_cast<size_t>(count) * 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    return samples;
}

}  // namespace

double now_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

SoundTap::SoundTap(const SoundFile& sound) : pipe_path_(sound.path + ".pipe"), sound_path_(sound.path)
{
    ::unlink(pipe_path_.c_str());
    if (mkfifo(pipe_path_.c_str(), 0600) == 0)
        pipe_ = ::open(pipe_path_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    std::ofstream created(sound_path_, std::ios::binary);
    pump_thread_ = std::thread([this] { pump(); });
}

SoundTap::~SoundTap()
{
    stopping_ = true;
    pump_thread_.join();
    if (pipe_ >= 0)
        ::close(pipe_);
    ::unlink(pipe_path_.c_str());
}

// Holding the pipe open for writing too, the tap never sees an end as the driver comes and goes.
void SoundTap::pump()
{
    int out = ::open(sound_path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    char buffer[65536];
    while (!stopping_ && pipe_ >= 0 && out >= 0) {
        pollfd waiting{pipe_, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        ssize_t got = ::read(pipe_, buffer, sizeof buffer);
        for (ssize_t done = 0; got > 0 && done < got;) {
            ssize_t written = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (written <= 0)
                break;
            done += written;
        }
    }
    if (out >= 0)
        ::close(out);
}

long sound_frames_written(const SoundFile& sound)
{
    struct stat info { };
    if (stat(sound.path.c_str(), &info) != 0)
        return 0;
    return static_cast<long>(info.st_size / 4);
}

bool wait_for_sound_frames(const SoundFile& sound, long frames, double timeout_seconds)
{
    double deadline = now_seconds() + timeout_seconds;
    while (sound_frames_written(sound) < frames) {
        if (now_seconds() > deadline)
            return false;
        pause_milliseconds(10);
    }
    return true;
}

long wait_until_output_stops(const SoundFile& sound, int quiet_ms, double timeout_seconds)
{
    double deadline = now_seconds() + timeout_seconds;
    long frames = sound_frames_written(sound);
    double since = now_seconds();
    while (now_seconds() < deadline) {
        pause_milliseconds(10);
        long now_frames = sound_frames_written(sound);
        if (now_frames != frames) {
            frames = now_frames;
            since = now_seconds();
        } else if (now_seconds() - since >= quiet_ms / 1000.0) {
            return frames;
        }
    }
    return -1;
}

double sound_level(const SoundFile& sound, long first, long count)
{
    std::vector<int16_t> samples = read_frames(sound, first, count);
    if (samples.empty())
        return 0;
    double sum = 0;
    for (int16_t sample : samples)
        sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

int sound_peak(const SoundFile& sound, long first, long count)
{
    int peak = 0;
    for (int16_t sample : read_frames(sound, first, count))
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

void pause_milliseconds(int milliseconds)
{
    timespec step{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    nanosleep(&step, nullptr);
}

bool process_alive(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return false;
    size_t name_end = text.rfind(')');
    return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] != 'Z';
}
