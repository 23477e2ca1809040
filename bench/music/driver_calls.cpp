// posix_spawn with a deadline, a FIFO pumped into a file, and the sound file read back.
#include "bench/music/driver_calls.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern "C" char** environ;

int run_driver(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
               double timeout_seconds)
{
    std::vector<std::string> words {program};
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
    int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    double deadline = now_seconds() + timeout_seconds;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (now_seconds() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        pause_milliseconds(1);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SoundTap::SoundTap(const SoundFile& sound) : pipe_path_(sound.path + ".pipe"), sound_path_(sound.path)
{
    ::unlink(pipe_path_.c_str());
    if (mkfifo(pipe_path_.c_str(), 0600) == 0) pipe_ = ::open(pipe_path_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    std::ofstream created(sound_path_, std::ios::binary);
    pump_thread_ = std::thread([this] { pump(); });
}

SoundTap::~SoundTap()
{
    stopping_ = true;
    pump_thread_.join();
    if (pipe_ >= 0) ::close(pipe_);
    ::unlink(pipe_path_.c_str());
}

// Holding the pipe open for writing too, the tap never sees an end as the driver comes and goes.
void SoundTap::pump()
{
    int out = ::open(sound_path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    char buffer[65536];
    while (!stopping_ && pipe_ >= 0 && out >= 0) {
        pollfd waiting {pipe_, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0) continue;
        ssize_t got = ::read(pipe_, buffer, sizeof buffer);
        for (ssize_t done = 0; got > 0 && done < got;) {
            ssize_t written = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (written <= 0) break;
            done += written;
        }
    }
    if (out >= 0) ::close(out);
}

long sound_frames_written(const SoundFile& sound)
{
    struct stat info {};
    return stat(sound.path.c_str(), &info) == 0 ? static_cast<long>(info.st_size / 4) : 0;
}

int sound_peak(const SoundFile& sound, long first, long count)
{
    std::ifstream in(sound.path, std::ios::binary);
    if (!in || count <= 0 || first < 0) return 0;
    in.seekg(first * 4);
    std::vector<int16_t> samples(static_cast<size_t>(count) * 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    int peak = 0;
    for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

double now_seconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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
