// How an installed copy of a program stands inside the machine (docs/installing.md).
#pragma once
#include <string>

// The name of the file that marks a program directory as an installed copy.
inline constexpr const char* installed_copy_marker = "installed-copy";
// The drive letter an installed copy's own directory gets, unless PC98_DRIVES names it.
inline constexpr char installed_copy_drive = 'Z';

struct ProgramPlace {
    std::string executable;  // the path the program is given as its own (argument element 0)
    std::string drive_map;   // the machine's drive map
};

// For an executable whose directory holds the marker: drive Z: is that directory, and when the
// user's settings folder ($XDG_CONFIG_HOME/<program>, else ~/.config/<program>; <program> the
// executable's name in lower case without extension) holds the settings file the marker names,
// the program is started from that folder, so it finds the user's copy beside itself. Any other
// executable keeps its path and the map as they are.
ProgramPlace place_program(const std::string& executable, const std::string& drive_map);
