// Whatever becomes of a song's decoder, the resident driver lives on and plays the next song;
// no caller of its control socket is held up by another; and decoders hold only the memory
// their songs need.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "machine/process/residency.h"
#include "tests/host/music/driver_sandbox.h"
#include "tests/support/waiting.h"

namespace {

constexpr long frames_per_millisecond = sound_rate / 1000;
constexpr int output_lag_ms = 150;

class ContainmentTest : public DriverSandbox {
protected:
    void install(const std::string& row)
    {
        ProgramResult result = run(row);
        ASSERT_EQ(result.status, 0) << result.standard_output;
        ASSERT_GT(resident_pid(row), 0);
    }

    // Plays `name` and checks that it is heard.
    void play_and_hear(const std::string& row, const std::string& name)
    {
        ProgramResult result = run(row, {name});
        ASSERT_EQ(result.status, 0) << result.standard_output;
        long mark = sound_frames_written(sound);
        ASSERT_TRUE(wait_for_sound_frames(sound, mark + 450 * frames_per_millisecond));
        EXPECT_GT(sound_level(sound, mark + output_lag_ms * frames_per_millisecond, 300 * frames_per_millisecond),
                  playing_level)
            << name;
    }

    // The processes the resident part has started (its song decoders), oldest first: the one
    // decoding the song that plays, then the one waiting for the next song.
    std::vector<pid_t> decoders_of(pid_t resident)
    {
        std::ifstream in("/proc/" + std::to_string(resident) + "/task/" + std::to_string(resident) + "/children");
        std::vector<pid_t> children;
        for (pid_t child; in >> child;)
            children.push_back(child);
        std::sort(children.begin(), children.end(), [](pid_t a, pid_t b) {
            return process_start_time(a).value_or(0) < process_start_time(b).value_or(0);
        });
        return children;
    }

    // The decoders once there are `count` of them (the driver starts and ends them as it goes on
    // after answering a run), or what there is after a generous wait.
    std::vector<pid_t> decoders_once(pid_t resident, size_t count)
    {
        std::vector<pid_t> decoders;
        wait_until([&] {
            decoders = decoders_of(resident);
            return decoders.size() == count;
        });
        return decoders;
    }
};

struct DecoderFate {
    const char* what;
    int signal_number;
};

class DecoderFateTest : public ContainmentTest, public ::testing::WithParamInterface<DecoderFate> { };

TEST_P(DecoderFateTest, TheSongEndsSilentlyAndTheNextOnePlays)
{
    install("KIVRA.COM");
    pid_t resident = resident_pid("KIVRA.COM");
    play_and_hear("KIVRA.COM", "FOREST.MOD");
    std::vector<pid_t> decoders = decoders_once(resident, 1);
    ASSERT_EQ(decoders.size(), 1u);
    ASSERT_EQ(kill(decoders.front(), GetParam().signal_number), 0);
    // What was decoded ahead plays out; then the output stops, and the driver is still there,
    // with a new decoder waiting for the next song.
    EXPECT_GT(wait_until_output_stops(sound), 0);
    EXPECT_TRUE(process_alive(resident));
    std::vector<pid_t> waiting = decoders_once(resident, 1);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(waiting.front(), decoders.front());
    play_and_hear("KIVRA.COM", "MORNING.MOD");
    EXPECT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fates, DecoderFateTest, ::testing::Values(
    DecoderFate{"crash", SIGSEGV}, DecoderFate{"assertion", SIGABRT}, DecoderFate{"hang", SIGSTOP},
    DecoderFate{"killed", SIGKILL}),
    [](const ::testing::TestParamInfo<DecoderFate>& test_info) { return std::string(test_info.param.what); });
// clang-format on

// A second decoder waits, its libraries ready, only while a next song is likely: after the
// install, a fade or a stop; while a song simply plays, only its own decoder holds memory. The
// song after a fade or a stop is decoded by the one that waited.
TEST_F(ContainmentTest, ADecoderWaitsAheadOnlyWhileANextSongIsLikely)
{
    install("KIVRA.COM");
    pid_t resident = resident_pid("KIVRA.COM");
    std::vector<pid_t> installed = decoders_once(resident, 1);
    ASSERT_EQ(installed.size(), 1u);
    play_and_hear("KIVRA.COM", "FOREST.MOD");
    EXPECT_EQ(decoders_once(resident, 1), installed) << "the song plays in the decoder that waited";

    ASSERT_EQ(run("KIVRA.COM", {"/f"}).status, 0);
    std::vector<pid_t> fading = decoders_once(resident, 2);
    ASSERT_EQ(fading.size(), 2u) << "a fade: the next song's decoder is started";
    EXPECT_EQ(fading.front(), installed.front());
    play_and_hear("KIVRA.COM", "MORNING.MOD");
    EXPECT_EQ(decoders_once(resident, 1), std::vector<pid_t>{fading.back()});

    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    std::vector<pid_t> stopped = decoders_once(resident, 1);
    ASSERT_EQ(stopped.size(), 1u) << "a stop: the stopped song's decoder ends, the next one waits";
    EXPECT_NE(stopped.front(), fading.back());
    play_and_hear("KIVRA.COM", "BATTLE.MOD");
    EXPECT_EQ(decoders_once(resident, 1), stopped);

    // A song replaced while it plays, without a fade or stop first: a decoder started then plays it.
    play_and_hear("KIVRA.COM", "FOREST.MOD");
    std::vector<pid_t> replaced = decoders_once(resident, 1);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced.front(), stopped.front());
    EXPECT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
}

// The decoders of the other formats and their libraries are loaded only for a song that needs them.
TEST_F(ContainmentTest, ADecoderMapsTheLibrariesOfItsSongsFormatOnly)
{
    install("KIVRA.COM");
    pid_t resident = resident_pid("KIVRA.COM");
    play_and_hear("KIVRA.COM", "FOREST.MOD");
    std::vector<pid_t> module_decoder = decoders_once(resident, 1);
    ASSERT_EQ(module_decoder.size(), 1u);
    for (const char* library : {"music-driver-formats", "libgme", "libadplug", "libsoxr"})
        EXPECT_FALSE(maps_library(module_decoder.front(), library)) << library;
    ASSERT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
    play_and_hear("KIVRA.COM", "PSGTUNE.VGM");
    // The song's decoder; one waiting ahead may have started beside it after the stop.
    EXPECT_TRUE(wait_until([&] {
        for (pid_t decoder : decoders_of(resident))
            if (maps_library(decoder, "music-driver-formats") && maps_library(decoder, "libgme"))
                return true;
        return false;
    }));
    EXPECT_EQ(run("KIVRA.COM", {"/s"}).status, 0);
}

// An idle connection to the control socket, as any process of the same user can make.
int connect_idle(const std::string& socket_path)
{
    int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

TEST_F(ContainmentTest, IdleConnectionsHoldUpNoCall)
{
    install("TOLMA.COM");
    std::string socket_path = registry + "/music-driver-TOLMA.COM.sock";
    std::vector<int> idle;
    for (int count : {1, 40}) {
        SCOPED_TRACE(count);
        while (static_cast<int>(idle.size()) < count) {
            int connection = connect_idle(socket_path);
            ASSERT_GE(connection, 0);
            idle.push_back(connection);
        }
        // One half-sent line among them (the driver may already have let the oldest ones go).
        send(idle.back(), "pla", 3, MSG_NOSIGNAL);
        play_and_hear("TOLMA.COM", "BATTLE.MOD");
        EXPECT_EQ(run("TOLMA.COM", {"/s"}).status, 0);
    }
    for (int connection : idle)
        close(connection);
}

}  // namespace
