// Finding the host file a program name names: the DOS name itself, then with ".com" and ".exe", then along PATH;
// and finding an installed program only in the folders it may be installed in.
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
// The program `name` as it is installed: looked for in each of `directories`, then along `search_path`,
// and never in the current directory. Only rooted folders count ("A:\DRV", "/opt/drv"); a name with a
// directory of its own counts only when that directory is one of them. The name that starts it (the
// folder as written, a backslash, the name's last part), or nullopt.
std::optional<std::string> find_installed_program(const DriveMap& map, const DriveCursor& cursor, const char* name,
                                                  const std::vector<std::string>& directories, const char* search_path);
