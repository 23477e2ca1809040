// One PC-9801 per player: each run of tavrix has a registry of its own, and when it ends, by
// whatever path, every resident program it started ends too, as at power-off.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "machine/process/residency.h"
#include "player_setup.h"
#include "tests/support/waiting.h"

namespace {

using Lines = std::vector<std::string>;
constexpr double wait_seconds = generous_wait_seconds;  // a run still going then hangs

std::optional<ResidentBlock> find_block_named(const std::string& registry, const std::string& program)
{
    for (const ResidentBlock& block : list_resident_blocks(registry))
        if (block.program == program)
            return block;
    return std::nullopt;
}

// Registry folders a machine made in `runtime` (its $XDG_RUNTIME_DIR).
Lines registries_in(const std::filesystem::path& runtime)
{
    Lines names;
    for (const auto& entry : std::filesystem::directory_iterator(runtime))
        names.push_back(entry.path().filename().string());
    return names;
}

// A sandbox whose player names no registry: it makes its own in the sandbox's runtime folder.
struct PrivateRegistrySandbox {
    PlayerSandbox sandbox;
    Installation installation;
    std::filesystem::path runtime = sandbox.root / "runtime";

    PrivateRegistrySandbox()
    {
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        install_doubles(sandbox, installation);
        sandbox.environment.push_back("PC98_RESIDENCY=");
        sandbox.environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    }

    // Starts the player; its output is not kept, and waiting ends when it does.
    RunningProgram start(const std::string& playlist, const std::string& scenario)
    {
        std::filesystem::path playlist_path = sandbox.write_playlist(playlist);
        std::filesystem::path scenario_path = sandbox.root / "run.scenario";
        sandbox.write_file(scenario_path, scenario);
        sandbox.scenario = scenario_path.string();
        ProgramCall call = sandbox.player_call({playlist_path.filename().string()});
        call.stop_when_ended = true;
        return start_built_program(call);
    }

    bool log_shows(const std::string& text) const { return sandbox.event_log_text().find(text) != std::string::npos; }

    // Nothing the run started lives on, and its registry is gone.
    void expect_powered_off() const
    {
        EXPECT_TRUE(wait_until([&] { return sandbox.live_processes().empty(); })) << "a started program lives on";
        EXPECT_TRUE(wait_until([&] { return registries_in(runtime).empty(); })) << "its registry is left";
    }
};

struct EndCase {
    const char* name;
    const char* rules;
    std::string scenario;
    int signal;  // sent once the log shows `signal_after`; 0: none
    const char* signal_after;
    int status;  // -1: ended by the signal
};

TEST(PowerOff, EveryWayTheMachineEndsEndsWhatItStarted)
{
    // clang-format off
    const EndCase cases[] = {
        {"POWER with a release that crashes", "KIVRA.COM release crash", "at 2 key Enter\nat 10 key Esc\n", 0, "", 0},
        {"the scenario runs out while the player waits", "", "at 2 key Enter\n", 0, "", 124},
        {"a termination signal while a song plays", "", "at 2 key Enter\n", SIGTERM, "SONG1.M\n", -1},
        {"a kill while a song plays", "", "at 2 key Enter\n", SIGKILL, "SONG1.M\n", -1},
        // The install run is still going when the machine ends; it never gets to stay resident.
        {"a kill during the driver's install run", "KIVRA.COM install sleep 2", "", SIGKILL, "DRV\\KIVRA.COM\n", -1},
    };
    // clang-format on
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateRegistrySandbox run;
        run.sandbox.rules = c.rules;
        // A signal must find the run still going: on the virtual clock the song and the wait after
        // it take no time, so the scenario could run out before the signal is sent.
        if (c.signal != 0)
            run.sandbox.environment.push_back("PC98_CLOCK=real");
        RunningProgram player = run.start(playlist_text("KIVRA.COM", music_dir), c.scenario);
        ASSERT_GT(player.pid, 0);
        if (c.signal != 0) {
            ASSERT_TRUE(wait_until([&] { return run.log_shows(c.signal_after); })) << run.sandbox.event_log_text();
            // The machine's registry is there while it runs.
            EXPECT_EQ(registries_in(run.runtime).size(), 1u) << run.sandbox.event_log_text();
            ::kill(player.pid, c.signal);
        }
        EXPECT_EQ(finish_built_program(player, wait_seconds).status, c.status);
        run.expect_powered_off();
        if (c.signal == SIGKILL && std::string(c.rules).find("sleep") != std::string::npos) {
            // Past the install's sleep: the killed run did not come back to stay resident.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            EXPECT_TRUE(run.sandbox.live_processes().empty());
        }
    }
}

TEST(PowerOff, ARegistryOthersCanWriteIsNeitherUsedNorChanged)
{
    PrivateRegistrySandbox run;
    // A folder anyone may write, with a planted entry: a live process posing as the driver.
    std::filesystem::path open = run.sandbox.root / "open";
    std::filesystem::create_directory(open);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    pid_t poser = ::fork();
    if (poser == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_TRUE(register_resident_block(open.string(), poser, 0x400, "KIVRA.COM", "int33h"));
    run.sandbox.environment.push_back("PC98_RESIDENCY=" + open.string());

    ProgramResult result = run_to_power(run.sandbox, playlist_text("KIVRA.COM", music_dir));
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_NE(result.standard_error.find(open.string() + " is not a private directory of this user"), std::string::npos)
        << result.standard_error;
    EXPECT_EQ(call_lines(run.sandbox).front(), "KIVRA.COM") << "the driver was installed in a registry of its own";
    EXPECT_EQ(std::filesystem::status(open).permissions(), std::filesystem::perms::all);
    EXPECT_EQ(list_resident_blocks(open.string()).size(), 1u);
    ::kill(poser, SIGKILL);
    ::waitpid(poser, nullptr, 0);
    run.expect_powered_off();
}

TEST(PowerOff, TwoPlayersOfOneUserPlaySideBySide)
{
    // One user: the same runtime folder for both. Each song start takes a moment of real time,
    // so the two runs overlap from the installs to the end.
    PrivateRegistrySandbox first, second;
    second.sandbox.environment.push_back("XDG_RUNTIME_DIR=" + first.runtime.string());
    const std::string playlist = "[states]\ngametitle = SIDE\npath = " + std::string(music_dir) +
                                 "\ndriver = KIVRA.COM\ntime = 0:05\n[files]\nSONG1.M\nSONG1.M\nSONG1.M\n";
    const std::string scenario = "at 1 key Enter\nat 40 key Esc\n";
    for (PrivateRegistrySandbox* run : {&first, &second})
        run->sandbox.rules = "KIVRA.COM play sleep 0.3";
    RunningProgram players[2] = {first.start(playlist, scenario), second.start(playlist, scenario)};
    EXPECT_EQ(finish_built_program(players[0], wait_seconds).status, 0) << first.sandbox.event_log_text();
    EXPECT_EQ(finish_built_program(players[1], wait_seconds).status, 0) << second.sandbox.event_log_text();
    for (PrivateRegistrySandbox* run : {&first, &second}) {
        // Each installed, played its whole list, and released its own driver.
        EXPECT_EQ(call_lines(run->sandbox),
                  (Lines{"KIVRA.COM", "MOUSE.COM", "KIVRA.COM SONG1.M", "KIVRA.COM /f", "KIVRA.COM SONG1.M",
                         "KIVRA.COM /f", "KIVRA.COM SONG1.M", "KIVRA.COM /f", "MOUSE.COM /r", "KIVRA.COM"}));
        EXPECT_TRUE(wait_until([&] { return run->sandbox.live_processes().empty(); }));
    }
    EXPECT_TRUE(wait_until([&] { return registries_in(first.runtime).empty(); }));
}

// Several players on one shared registry: the registry tells their programs apart.
TEST(SharedRegistry, TwoPlayersEachKeepTheirOwnDriver)
{
    PlayerSandbox first, second;
    Installation installation;
    install_doubles(first, installation);
    install_doubles(second, installation);
    second.environment.push_back("PC98_RESIDENCY=" + first.residency.string());
    // The first player's song start holds it while the second one runs whole.
    first.rules = "KIVRA.COM play sleep 600";
    first.environment.push_back("DOUBLE_TIMEOUT=600");
    std::filesystem::path playlist = first.write_playlist(playlist_text("KIVRA.COM", music_dir));
    std::filesystem::path scenario = first.root / "play.scenario";
    first.write_file(scenario, "at 1 key Enter\nat 5 key Esc\n");
    first.scenario = scenario.string();
    ProgramCall call = first.player_call({playlist.filename().string()});
    call.stop_when_ended = true;
    RunningProgram running = start_built_program(call);
    ASSERT_GT(running.pid, 0);
    auto first_driver = [&] { return find_block_named(first.residency.string(), "KIVRA.COM"); };
    ASSERT_TRUE(wait_until(
        [&] { return first_driver() && first.event_log_text().find("SONG1.M") != std::string::npos; }, wait_seconds))
        << first.event_log_text();
    ResidentBlock held = *first_driver();

    ProgramResult result = run_to_power(second, playlist_text("KIVRA.COM", music_dir));
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_EQ(call_lines(second), (Lines{"KIVRA.COM", "MOUSE.COM", "MOUSE.COM /r", "KIVRA.COM"}));
    // The second released its own driver and mouse, not the first's.
    std::optional<ResidentBlock> still = first_driver();
    ASSERT_TRUE(still) << "the first player's driver was taken";
    EXPECT_EQ(still->entry_name, held.entry_name);
    EXPECT_TRUE(find_block_named(first.residency.string(), "MOUSE.COM"));

    ::kill(running.pid, SIGTERM);
    finish_built_program(running, wait_seconds);
    EXPECT_TRUE(wait_until([&] { return list_resident_blocks(first.residency.string()).empty(); }, wait_seconds));
    EXPECT_TRUE(wait_until([&] { return first.live_processes().empty() && second.live_processes().empty(); }));
}

TEST(SharedRegistry, ABlockOfNoProgramOfThePlayersIsNeverItsDriver)
{
    PlayerSandbox sandbox;
    install_doubles(sandbox, Installation{});
    // Live processes posing as the driver and the mouse: entries that name no machine of the player's.
    pid_t posers[2];
    const char* names[2] = {"KIVRA.COM", "MOUSE.COM"};
    for (int index = 0; index < 2; ++index) {
        posers[index] = ::fork();
        if (posers[index] == 0) {
            ::alarm(120);
            ::pause();
            ::_exit(0);
        }
        ASSERT_TRUE(register_resident_block(sandbox.residency.string(), posers[index], 0x400, names[index],
                                            index == 1 ? "int33h" : ""));
    }
    ProgramResult result = run_to_power(sandbox, playlist_text("KIVRA.COM", music_dir));
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_EQ(call_lines(sandbox), (Lines{"KIVRA.COM", "MOUSE.COM", "MOUSE.COM /r", "KIVRA.COM"}));
    // Neither was taken for the player's, released or ended at its power-off.
    EXPECT_EQ(list_resident_blocks(sandbox.residency.string()).size(), 2u);
    for (pid_t poser : posers) {
        EXPECT_EQ(::kill(poser, 0), 0) << "a poser was ended";
        ::kill(poser, SIGKILL);
        ::waitpid(poser, nullptr, 0);
    }
}

}
