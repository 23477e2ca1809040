// The music driver's sound as SDL's disk driver writes it, collected and read back, for the
// tests and benchmarks that run the real driver; and the small waits they share.
#pragma once
#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>

// Interleaved 16-bit stereo frames at 44.1 kHz, as SDL's disk driver writes them.
struct SoundFile {
    std::string path;
};
constexpr int sound_rate = 44100;

// What SDL's disk driver writes into a pipe, appended to a sound file across every opening and
// closing of the device (the driver opens it only while something is to be heard, and the disk
// driver would start its file anew each time).
class SoundTap {
public:
    explicit SoundTap(const SoundFile& sound);
    ~SoundTap();
    SoundTap(const SoundTap&) = delete;
    SoundTap& operator=(const SoundTap&) = delete;
    // The name to give SDL_DISKAUDIOFILE.
    const std::string& pipe_path() const { return pipe_path_; }

private:
    void pump();
    std::string pipe_path_;
    std::string sound_path_;
    int pipe_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread pump_thread_;
};

long sound_frames_written(const SoundFile& sound);
// Waits until the file holds at least `frames` frames; false after `timeout_seconds`.
bool wait_for_sound_frames(const SoundFile& sound, long frames, double timeout_seconds = 10);
// Waits until the device has stayed closed (nothing written) for `quiet_ms`; the frames written
// by then, or -1 when it still writes after `timeout_seconds`.
long wait_until_output_stops(const SoundFile& sound, int quiet_ms = 400, double timeout_seconds = 10);
// Root-mean-square level of the frames [first, first + count) (both channels).
double sound_level(const SoundFile& sound, long first, long count);
// Largest absolute sample in the frames [first, first + count).
int sound_peak(const SoundFile& sound, long first, long count);

// Milliseconds to sleep, for letting a background process reach a state (not a timing check).
void pause_milliseconds(int milliseconds);
// True while the process lives (a zombie counts as ended).
bool process_alive(pid_t pid);
// Seconds on the monotonic clock.
double now_seconds();
