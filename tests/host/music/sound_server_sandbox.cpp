// Starting and ending the test's own sound server around the driver sandbox.
#include "tests/host/music/sound_server_sandbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string program_on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        std::string candidate = directories.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

void end_program(RunningProgram& running, int signal_number)
{
    if (running.pid <= 0)
        return;
    kill(running.pid, signal_number);
    finish_built_program(running, 5);
    running.pid = -1;
}

}  // namespace

void SoundServerSandbox::SetUp()
{
    DriverSandbox::SetUp();
    std::string daemon = program_on_path("pulseaudio");
    pactl_ = program_on_path("pactl");
    if (daemon.empty() || pactl_.empty())
        GTEST_SKIP() << "no PulseAudio server and tools here (scripts/install-deps.sh installs them)";
    std::string runtime = root + "/pulse";
    fs::create_directory(runtime);
    std::string script = root + "/server.pa";
    heard_.path = root + "/heard.raw";
    heard_tap_ = std::make_unique<SoundTap>(heard_);
    std::ofstream(script) << "load-module module-pipe-sink sink_name=tests file=" << heard_tap_->pipe_path()
                          << " format=s16le rate=44100 channels=2 use_system_clock_for_timing=yes\n"
                          << "set-default-sink tests\n"
                          << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << runtime
                          << "/native\n";
    server_environment_ = {"HOME=" + root, "XDG_RUNTIME_DIR=" + runtime, "PULSE_SERVER=unix:" + runtime + "/native"};
    ProgramCall call;
    call.program = daemon;
    call.arguments = {"-n",
                      "-F",
                      script,
                      "--daemonize=no",
                      "--exit-idle-time=-1",
                      "--use-pid-file=no",
                      "--log-target=file:" + root + "/server.log"};
    call.environment = server_environment_;
    server_ = start_built_program(call);
    bool ready = false;
    for (int attempt = 0; attempt < 100 && !ready; ++attempt) {
        ready = query_server({"info"}).status == 0;
        if (!ready)
            pause_milliseconds(100);
    }
    ASSERT_TRUE(ready) << "the test's sound server did not start (see " << root << "/server.log)";
    // The driver finds the server as a user's programs do; SDL is not asked.
    for (const char* name : {"SDL_AUDIODRIVER", "HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr)
            saved_environment_.emplace_back(name, value);
    }
    unsetenv("SDL_AUDIODRIVER");
    for (const std::string& setting : server_environment_) {
        size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
}

void SoundServerSandbox::TearDown()
{
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"})
        unsetenv(name);
    for (const auto& [name, value] : saved_environment_)
        setenv(name.c_str(), value.c_str(), 1);
    DriverSandbox::TearDown();  // ends the driver before its server
    end_program(server_, SIGTERM);
    heard_tap_.reset();
}

ProgramResult SoundServerSandbox::query_server(const std::vector<std::string>& arguments)
{
    ProgramCall call;
    call.program = pactl_;
    call.arguments = arguments;
    call.environment = server_environment_;
    call.timeout_seconds = 5;
    return run_built_program(call);
}

bool SoundServerSandbox::wait_until_no_stream(double timeout_seconds)
{
    for (double start = now_seconds(); now_seconds() - start < timeout_seconds; pause_milliseconds(50)) {
        ProgramResult streams = query_server({"list", "short", "sink-inputs"});
        if (streams.status == 0 && streams.standard_output.empty())
            return true;
    }
    return false;
}

std::vector<std::int16_t> SoundServerSandbox::heard_samples()
{
    pause_milliseconds(300);  // the sink's own delay
    std::ifstream in(heard_.path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

long last_sounding_frame(const std::vector<std::int16_t>& samples)
{
    for (long index = static_cast<long>(samples.size()) - 1; index >= 0; --index) {
        if (samples[static_cast<size_t>(index)] != 0)
            return index / 2;
    }
    return -1;
}

// Root-mean-square level and peak of the frames [first, first + count).
double level_of(const std::vector<std::int16_t>& samples, long first, long count)
{
    double sum = 0;
    long taken = 0;
    for (long index = std::max(0L, first * 2); index < (first + count) * 2 && index < static_cast<long>(samples.size());
         ++index, ++taken)
        sum += static_cast<double>(samples[static_cast<size_t>(index)]) * samples[static_cast<size_t>(index)];
    return taken > 0 ? std::sqrt(sum / static_cast<double>(taken)) : 0;
}

int peak_of(const std::vector<std::int16_t>& samples, long first, long count)
{
    int peak = 0;
    for (long index = std::max(0L, first * 2); index < (first + count) * 2 && index < static_cast<long>(samples.size());
         ++index)
        peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(index)])));
    return peak;
}
