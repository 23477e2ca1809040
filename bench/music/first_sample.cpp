// Time from a play request to the first audible sample at a PulseAudio sink: records the sink's
// monitor, runs the stop command, waits for silence, runs the play command and notes when the
// first sample that is not zero arrives. Works for any player that has commands for both.
// Prints the median, best and worst in milliseconds and the number of trials heard.
//
//   music_first_sample TRIALS SOURCE -- PLAY COMMAND... -- STOP COMMAND...
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr int fragment_frames = 64;  // the monitor is read in pieces of about 1.5 ms
constexpr double give_up_seconds = 2.0;
constexpr double silence_seconds = 0.3;

double now_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// When the latest piece holding sound arrived, and when the latest piece arrived at all.
struct Listener {
    std::atomic<double> last_sound{0};
    std::atomic<double> last_piece{0};
    std::atomic<bool> stopping{false};
};

void listen(pa_simple* recording, Listener& listener)
{
    std::vector<short> piece(fragment_frames * 2);
    while (!listener.stopping) {
        int error = 0;
        if (pa_simple_read(recording, piece.data(), piece.size() * sizeof(short), &error) < 0)
            return;
        double arrived = now_seconds();
        for (short sample : piece) {
            if (sample != 0) {
                listener.last_sound = arrived;
                break;
            }
        }
        listener.last_piece = arrived;
    }
}

void run(const std::vector<std::string>& command)
{
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: music_first_sample TRIALS SOURCE -- PLAY... -- STOP...\n");
        return 2;
    }
    int trials = std::atoi(argv[1]);
    std::vector<std::string> play, stop;
    std::vector<std::string>* filling = nullptr;
    for (int index = 3; index < argc; ++index) {
        std::string word = argv[index];
        if (word == "--") {
            filling = filling == nullptr ? &play : &stop;
            continue;
        }
        if (filling != nullptr)
            filling->push_back(word);
    }
    if (play.empty() || stop.empty())
        return 2;
    pa_sample_spec format{PA_SAMPLE_S16NE, rate, 2};
    pa_buffer_attr buffering{static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), static_cast<uint32_t>(-1),
                             static_cast<uint32_t>(-1), fragment_frames * 4};
    int error = 0;
    pa_simple* recording = pa_simple_new(nullptr, "first sample bench", PA_STREAM_RECORD, argv[2], "monitor", &format,
                                         nullptr, &buffering, &error);
    if (recording == nullptr) {
        std::fprintf(stderr, "music_first_sample: cannot record %s\n", argv[2]);
        return 1;
    }
    Listener listener;
    std::thread listening([&] { listen(recording, listener); });
    std::vector<double> latencies;
    for (int trial = 0; trial < trials; ++trial) {
        run(stop);
        double quiet_since = now_seconds();
        while (now_seconds() - std::max(quiet_since, listener.last_sound.load()) < silence_seconds)
            usleep(10000);
        double start = now_seconds();
        run(play);
        while (listener.last_sound < start && now_seconds() - start < give_up_seconds)
            usleep(200);
        if (listener.last_sound < start)
            continue;
        latencies.push_back(listener.last_sound - start);
    }
    run(stop);
    listener.stopping = true;
    listening.join();
    pa_simple_free(recording);
    if (latencies.empty()) {
        std::printf("no sound heard\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    // Median, best and worst in milliseconds, and how many trials were heard.
    std::printf("%.1f %.1f %.1f %zu\n", 1000 * latencies[latencies.size() / 2], 1000 * latencies.front(),
                1000 * latencies.back(), latencies.size());
    return 0;
}
