// A sandbox whose driver plays to a sound server of the test's own: a private PulseAudio server
// whose one sink writes what it plays, in real time, into a pipe the test collects.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/music/driver_sandbox.h"

class SoundServerSandbox : public DriverSandbox {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs pactl on the test's server.
    ProgramResult query_server(const std::vector<std::string>& arguments);
    // Waits until no stream plays to the server: the driver has closed its output.
    bool wait_until_no_stream(double timeout_seconds = 10);
    // What the sink has played so far, as interleaved stereo samples.
    std::vector<std::int16_t> heard_samples();

private:
    std::vector<std::string> server_environment_;
    std::vector<std::pair<std::string, std::string>> saved_environment_;
    std::string pactl_;
    RunningProgram server_;
    SoundFile heard_;
    std::unique_ptr<SoundTap> heard_tap_;
};

constexpr long frames_per_millisecond = sound_rate / 1000;

// The last frame holding a sample that is not zero, or -1.
long last_sounding_frame(const std::vector<std::int16_t>& samples);
// Root-mean-square level and peak of the frames [first, first + count).
double level_of(const std::vector<std::int16_t>& samples, long first, long count);
int peak_of(const std::vector<std::int16_t>& samples, long first, long count);
