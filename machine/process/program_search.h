// Finding the host file a program name names: the DOS name itself, then with ".com" and ".exe", then along PATH.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct DriveMap;
struct DriveCursor;

// PATH split into directories: ";" always separates; ":" too, except right after a drive letter ("C:\BIN").
std::vector<std::string> split_search_path(const char* path);
// The host path of the program `name`, or nullopt when no regular file answers to it.
std::optional<std::string> find_program(const DriveMap& map, const DriveCursor& cursor, const char* name,
                                        const char* search_path);
