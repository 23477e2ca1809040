// Running the real host programs from a test: a sandbox with its own registry, sound file and music.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/program_run.h"

// Runs `program` with `arguments` in `directory`, waiting at most `timeout_seconds` (killed and
// reported with status -1 after that); standard error comes with standard output, in order, as
// Shift-JIS bytes. What it leaves resident may keep the output open: the run ends with the program.
ProgramResult run_host_program(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, double timeout_seconds = 10);

// Interleaved 16-bit stereo frames at 48 kHz, as SDL's disk driver writes them.
struct SoundFile {
    std::string path;
};
constexpr int sound_rate = 48000;

long sound_frames_written(const SoundFile& sound);
// Waits until the file holds at least `frames` frames; false after `timeout_seconds`.
bool wait_for_sound_frames(const SoundFile& sound, long frames, double timeout_seconds = 10);
// Root-mean-square level of the frames [first, first + count) (both channels).
double sound_level(const SoundFile& sound, long first, long count);
// Largest absolute sample in the frames [first, first + count).
int sound_peak(const SoundFile& sound, long first, long count);

// Milliseconds to sleep, for letting a background process reach a state (not a timing check).
void pause_milliseconds(int milliseconds);
// True while the process lives (a zombie counts as ended).
bool process_alive(pid_t pid);
