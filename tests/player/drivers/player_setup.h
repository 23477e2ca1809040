// A standard installation for the start-up and shutdown runs: doubles, mp.cfg, a playlist, a scenario.
#pragma once
#include <string>
#include <vector>

#include "player_sandbox.h"

// The DOS directories of the installation (all on drive A:) and of the music (drive B:).
inline constexpr char solan_dir[] = "A:\\SOLAN";
inline constexpr char drivers_dir[] = "A:\\DRV";
inline constexpr char mouse_dir[] = "A:\\DOS";
inline constexpr char music_dir[] = "B:\\MUSIC";

struct Installation {
    std::string solan_directory = solan_dir;  // where row 1's driver and its companion are installed
    bool with_mouse = true;
    bool with_solan_row = true;
    // Driver rows 2..6 installed in drivers_dir (others left out: "driver not found").
    std::vector<std::string> installed_drivers{"KIVRA.COM", "TOLMA.COM", "PERDIX.COM", "VANTO.COM", "QUILLO.COM"};
    bool solan_installed = true;      // SOLANV3.EXE in solan_dir
    bool solan_on_path = true;        // solan_dir is also on PATH
    bool companion_installed = true;  // razeva3ru.exe beside it
};

// Installs the doubles and writes mp.cfg for `installation`.
void install_doubles(PlayerSandbox& sandbox, const Installation& installation);
// A playlist for `driver` whose music lies in `music_path` (DOS form), with one song.
std::string playlist_text(const std::string& driver, const std::string& music_path, const std::string& options = "");
// Writes the playlist and the scenario that chooses POWER after the panel is up; runs tavrix.
ProgramResult run_to_power(PlayerSandbox& sandbox, const std::string& playlist);

// The run answered as for a row 1 driver that is not installed: "not found", the forced end and
// status 255, the companion run and released, nothing left running.
void expect_missing_default_driver(const PlayerSandbox& sandbox, const ProgramResult& run);

// The host directory of a DOS directory of the sandbox ("B:\MUSIC" -> <drive_b>/MUSIC).
std::string host_directory(const PlayerSandbox& sandbox, const std::string& dos_directory);

// The calls recorded in order as "<program> <argument> ..." (no directories).
std::vector<std::string> call_lines(const PlayerSandbox& sandbox);
// The events of `kinds` in order, "<kind> <detail>".
std::vector<std::string> events_of(const PlayerSandbox& sandbox, const std::vector<std::string>& kinds);
