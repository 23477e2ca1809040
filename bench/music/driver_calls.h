// What the music benchmarks need to run the driver and hear it: a run with a deadline, the
// sound the disk driver writes collected through a pipe, and the samples read back.
#pragma once
#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Runs `program` with `arguments` in `directory`, its output discarded; its exit status, or -1
// when it died or was still running after `timeout_seconds` (it is then killed).
int run_driver(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
               double timeout_seconds = 10);

// Interleaved 16-bit stereo frames at 44.1 kHz, as SDL's disk driver writes them.
struct SoundFile {
    std::string path;
};
constexpr int sound_rate = 44100;

// The disk driver's output through a pipe, appended to a sound file across every opening of the
// device (the driver opens it only while something is heard; the disk driver starts a file anew).
class SoundTap {
public:
    explicit SoundTap(const SoundFile& sound);
    ~SoundTap();
    SoundTap(const SoundTap&) = delete;
    SoundTap& operator=(const SoundTap&) = delete;
    const std::string& pipe_path() const { return pipe_path_; }

private:
    void pump();
    std::string pipe_path_;
    std::string sound_path_;
    int pipe_ = -1;
    std::atomic<bool> stopping_ {false};
    std::thread pump_thread_;
};

long sound_frames_written(const SoundFile& sound);
// Largest absolute sample in the frames [first, first + count).
int sound_peak(const SoundFile& sound, long first, long count);

double now_seconds();
void pause_milliseconds(int milliseconds);
// True while the process lives (a zombie counts as ended).
bool process_alive(pid_t pid);
