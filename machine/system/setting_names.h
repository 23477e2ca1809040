// The environment variables that set up a run of the machine, its fronts and the programs it
// starts (docs/machine.md). The settings read them, and whatever hands one on names it from here.
#pragma once

namespace setting_name {

inline constexpr char drives[] = "PC98_DRIVES";
inline constexpr char residency[] = "PC98_RESIDENCY";
inline constexpr char machine[] = "PC98_MACHINE";  // set by the machine for the programs it starts
inline constexpr char event_log[] = "PC98_EVENT_LOG";
inline constexpr char scenario[] = "PC98_SCENARIO";
inline constexpr char snapshot_directory[] = "PC98_SNAPSHOT_DIR";
inline constexpr char virtual_start[] = "PC98_START";
inline constexpr char front[] = "PC98_FRONT";
inline constexpr char clock_kind[] = "PC98_CLOCK";
inline constexpr char idle[] = "PC98_IDLE";
inline constexpr char time_limit[] = "PC98_TIME_LIMIT";
inline constexpr char window_font[] = "PC98_WINDOW_FONT";
inline constexpr char window_scale[] = "PC98_WINDOW_SCALE";
inline constexpr char rhythm_rom[] = "PC98_RHYTHM_ROM";  // the music driver's drums: a dump or a folder

}  // namespace setting_name

// The drive map the machine's settings (or, in a program it started, the machine) gave this
// process: PC98_DRIVES, read here alone.
const char* drive_map_setting();
