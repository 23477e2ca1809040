// DOS 8.3 names of host files: names that fit are seen in upper case, the others under short aliases.
#pragma once
#include <string>
#include <vector>

// One entry of a host directory with the name DOS sees for it ("SONG.MD", "GOIN_M~1.IT").
struct DirectoryName {
    std::string host_name;
    char dos_name[13];
};

// True when `name` is a valid 8.3 name in any letter case (one dot at most, 1-8 + 0-3 characters).
bool fits_short_name(const std::string& name);
// Every entry of `host_directory` except "." and "..", sorted by host name, with its DOS name.
// Aliases are numbered in that order, so they stay the same while the directory keeps its names.
std::vector<DirectoryName> list_directory_names(const std::string& host_directory);
// The host entry that the DOS name `component` names in `host_directory`: an exact match first,
// then the entry whose DOS name (8.3 or alias) it is, then a long name in another letter case; empty when none.
std::string find_host_name(const std::string& host_directory, const std::string& component);
// The DOS name of one host entry of `host_directory` (used for the current-directory text).
std::string dos_name_of(const std::string& host_directory, const std::string& host_name);
