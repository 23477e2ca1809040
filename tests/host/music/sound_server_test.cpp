// The music driver playing to a sound server of the test's own, whose one sink writes what it
// plays, in real time, into a pipe the test collects: what the server still holds when a song
// ends is heard, not dropped with the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/host/music/driver_sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr long frames_per_millisecond = sound_rate / 1000;

std::string program_on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string candidate = directories.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

void end_program(RunningProgram& running, int signal_number)
{
    if (running.pid <= 0) return;
    kill(running.pid, signal_number);
    finish_built_program(running, 5);
    running.pid = -1;
}

class SoundServerTest : public DriverSandbox {
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        std::string daemon = program_on_path("pulseaudio");
        pactl = program_on_path("pactl");
        if (daemon.empty() || pactl.empty())
            GTEST_SKIP() << "no PulseAudio server and tools here (scripts/install-deps.sh installs them)";
        std::string runtime = root + "/pulse";
        fs::create_directory(runtime);
        std::string script = root + "/server.pa";
        FILE* out = std::fopen(script.c_str(), "w");
        ASSERT_NE(out, nullptr);
        heard.path = root + "/heard.raw";
        heard_tap = std::make_unique<SoundTap>(heard);
        std::fprintf(out, "load-module module-pipe-sink sink_name=tests file=%s format=s16le rate=44100 channels=2 "
                          "use_system_clock_for_timing=yes\nset-default-sink tests\n"
                          "load-module module-native-protocol-unix auth-anonymous=1 socket=%s/native\n",
                     heard_tap->pipe_path().c_str(), runtime.c_str());
        std::fclose(out);
        server_environment = {"HOME=" + root, "XDG_RUNTIME_DIR=" + runtime, "PULSE_SERVER=unix:" + runtime + "/native"};
        ProgramCall call;
        call.program = daemon;
        call.arguments = {"-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                          "--log-target=file:" + root + "/server.log"};
        call.environment = server_environment;
        server = start_built_program(call);
        bool ready = false;
        for (int attempt = 0; attempt < 100 && !ready; ++attempt) {
            ready = query_server({"info"}).status == 0;
            if (!ready) pause_milliseconds(100);
        }
        ASSERT_TRUE(ready) << "the test's sound server did not start (see " << root << "/server.log)";
        // The driver finds the server as a user's programs do; SDL is not asked.
        unsetenv("SDL_AUDIODRIVER");
        for (const std::string& setting : server_environment) {
            size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
    }

    void TearDown() override
    {
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"}) unsetenv(name);
        DriverSandbox::TearDown();  // ends the driver before its server
        end_program(server, SIGTERM);
        heard_tap.reset();
    }

    ProgramResult query_server(const std::vector<std::string>& arguments)
    {
        ProgramCall call;
        call.program = pactl;
        call.arguments = arguments;
        call.environment = server_environment;
        call.timeout_seconds = 5;
        return run_built_program(call);
    }

    // Waits until no stream plays to the server: the driver has closed its output.
    bool wait_until_no_stream(double timeout_seconds = 10)
    {
        for (double start = now_seconds(); now_seconds() - start < timeout_seconds; pause_milliseconds(50)) {
            ProgramResult streams = query_server({"list", "short", "sink-inputs"});
            if (streams.status == 0 && streams.standard_output.empty()) return true;
        }
        return false;
    }

    // What the sink has played so far, as interleaved stereo samples.
    std::vector<std::int16_t> heard_samples()
    {
        pause_milliseconds(300);  // the sink's own delay
        std::ifstream in(heard.path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
        return samples;
    }

    std::vector<std::string> server_environment;
    std::string pactl;
    RunningProgram server;
    SoundFile heard;
    std::unique_ptr<SoundTap> heard_tap;
};

long last_sounding_frame(const std::vector<std::int16_t>& samples)
{
    for (long index = static_cast<long>(samples.size()) - 1; index >= 0; --index) {
        if (samples[static_cast<size_t>(index)] != 0) return index / 2;
    }
    return -1;
}

// Root-mean-square level and peak of the frames [first, first + count).
double level_of(const std::vector<std::int16_t>& samples, long first, long count)
{
    double sum = 0;
    long taken = 0;
    for (long index = std::max(0L, first * 2); index < (first + count) * 2 && index < static_cast<long>(samples.size()); ++index, ++taken)
        sum += static_cast<double>(samples[static_cast<size_t>(index)]) * samples[static_cast<size_t>(index)];
    return taken > 0 ? std::sqrt(sum / static_cast<double>(taken)) : 0;
}

int peak_of(const std::vector<std::int16_t>& samples, long first, long count)
{
    int peak = 0;
    for (long index = std::max(0L, first * 2); index < (first + count) * 2 && index < static_cast<long>(samples.size()); ++index)
        peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(index)])));
    return peak;
}

// How a song is ended: the command after it has played a while.
struct Ending {
    const char* what;
    std::vector<std::string> install_options;
    const char* command;
    int last_peak;  // the largest sample allowed in the last half millisecond heard
};

class SoundServerEndingTest : public SoundServerTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(SoundServerEndingTest, TheSongIsHeardToSilenceBeforeTheStreamCloses)
{
    ASSERT_EQ(run("KIVRA.COM", GetParam().install_options).status, 0);
    ASSERT_EQ(run("KIVRA.COM", {"BATTLE.MOD"}).status, 0);
    pause_milliseconds(1000);
    ASSERT_EQ(run("KIVRA.COM", {GetParam().command}).status, 0);
    ASSERT_TRUE(wait_until_no_stream());
    std::vector<std::int16_t> samples = heard_samples();
    long end = last_sounding_frame(samples);
    ASSERT_GT(end, 700 * frames_per_millisecond) << "the song was not heard";
    // The song was heard before its end, and its end goes down to silence instead of breaking off.
    EXPECT_GT(level_of(samples, end - 700 * frames_per_millisecond, 100 * frames_per_millisecond), playing_level);
    double before = level_of(samples, end - 12 * frames_per_millisecond, 6 * frames_per_millisecond);
    EXPECT_LT(level_of(samples, end - frames_per_millisecond, frames_per_millisecond), before * 0.5);
    EXPECT_LT(peak_of(samples, end - frames_per_millisecond / 2, frames_per_millisecond / 2), GetParam().last_peak);
}

INSTANTIATE_TEST_SUITE_P(Endings, SoundServerEndingTest, ::testing::Values(
    Ending{"fade_of_default_length", {}, "/f", 300},
    Ending{"shortest_fade", {"/F1"}, "/f", 300},
    Ending{"stop", {}, "/s", 2000}),
    [](const ::testing::TestParamInfo<Ending>& test_info) { return std::string(test_info.param.what); });

TEST_F(SoundServerTest, APlayRightAfterAStopPlaysInOneStreamThatClosesOnceSilent)
{
    ASSERT_EQ(run("KIVRA.COM").status, 0);
    ASSERT_EQ(run("KIVRA.COM", {"BATTLE.MOD"}).status, 0);
    pause_milliseconds(500);
    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    ASSERT_EQ(run("KIVRA.COM", {"FOREST.MOD"}).status, 0);
    pause_milliseconds(800);
    // One stream plays the new song (the closing one is gone), then none once it is stopped.
    ProgramResult streams = query_server({"list", "short", "sink-inputs"});
    EXPECT_EQ(std::count(streams.standard_output.begin(), streams.standard_output.end(), '\n'), 1)
        << streams.standard_output;
    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    EXPECT_TRUE(wait_until_no_stream());
    std::vector<std::int16_t> samples = heard_samples();
    EXPECT_GT(level_of(samples, last_sounding_frame(samples) - 400 * frames_per_millisecond, 300 * frames_per_millisecond),
              playing_level);
}

}  // namespace
