// Host time of long plays in virtual time: a 120-song list of 3:00 songs in random order with
// Repeat All, played by the player loop on the headless machine for 1, 3 and 6 hours.
// The driver runs are answered in process (the link wraps run_program), so the figures are
// those of the loop, the screen and the machine alone. With the mouse resident every polling turn
// also asks the mouse driver, whose presence the machine looks up in its residency registry.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fronts/headless/headless_front.h"
#include "machine/process/residency.h"
#include "machine/system/machine.h"

#include "player/control/main_loop.h"
#include "player/files/player_state.h"
#include "player/screen/primitives.h"

namespace {

long driver_runs = 0;

void fill_records(bool mouse)
{
    std::memset(&playlist, 0, sizeof playlist);
    std::memset(&player_state, 0, sizeof player_state);
    playlist.song_count = max_songs;
    for (int song = 1; song <= max_songs; ++song)
        std::snprintf(playlist.entries[song].file_name, sizeof playlist.entries[song].file_name, "SONG%d.M", song);
    player_state.remaining_count = max_songs;
    player_state.mouse_available = mouse ? 1 : 0;
    play_settings.time_minutes = 3;
    play_settings.time_seconds = 0;
    play_settings.fade_time = 3;
    std::strcpy(driver_table.driver_path, "A:\\DRV\\KIVRA.COM");
}

// A registry in which this process provides the mouse driver's services, as a resident driver would.
struct MouseRegistry {
    std::string directory;
    MouseRegistry()
    {
        char pattern[] = "/tmp/play-bench-residency-XXXXXX";
        directory = mkdtemp(pattern);
        register_resident_block(directory, getpid(), 1024, "MOUSE.COM", "int33h");
    }
    ~MouseRegistry()
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

double play_hours(int hours, bool mouse, const MouseRegistry& registry)
{
    // Random order at 3 s, Repeat All at 4 s, POWER (Esc) after the hours.
    std::string text = "at 3 key ,\nat 4 key .\nat " + std::to_string(hours * 3600) + " key Esc\n";
    Scenario scenario;
    std::string error;
    if (!parse_scenario(text, scenario, error)) {
        std::fprintf(stderr, "play bench: %s\n", error.c_str());
        return -1;
    }
    static std::unique_ptr<Front> front;
    front = make_headless_front(std::move(scenario));
    MachineConfig config;
    config.clock_kind = ClockKind::virtual_time;
    config.virtual_start = "2026-12-20 12:00:00";
    config.residency_dir = registry.directory;
    start_machine(config, front.get());
    fill_records(mouse);
    set_text_display_origin(1);
    driver_runs = 0;
    const auto begin = std::chrono::steady_clock::now();
    run_player_loop();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - begin).count();
}

}

extern "C" int __wrap__Z11run_programPKcPKS0_(const char*, const char* const[])
{
    ++driver_runs;
    return 0;
}

int main()
{
    std::printf("player loop, 120 songs of 3:00, random order with Repeat All, in virtual time\n");
    std::printf("%-8s %12s %12s %12s %12s\n", "mouse", "virtual play", "host seconds", "driver runs", "ms per hour");
    MouseRegistry registry;
    for (bool mouse : {false, true})
        for (int hours : {1, 3, 6}) {
            const double seconds = play_hours(hours, mouse, registry);
            std::printf("%-8s %10d h %12.3f %12ld %12.1f\n", mouse ? "resident" : "none", hours, seconds, driver_runs,
                        seconds * 1000 / hours);
        }
    return 0;
}
