// Running the real host programs from a test: a sandbox with its own registry, sound file and music.
#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <sys/types.h>
#include <vector>

#include "tests/support/program_run.h"

// Runs `program` with `arguments` in `directory`, waiting at most `timeout_seconds` (killed and
// reported with status -1 after that); standard error comes with standard output, in order, as
// Shift-JIS bytes. What it leaves resident may keep the output open: the run ends with the program.
ProgramResult run_host_program(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, double timeout_seconds = 10);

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
    std::atomic<bool> stopping_ {false};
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
