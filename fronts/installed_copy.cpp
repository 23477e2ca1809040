#include "fronts/installed_copy.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "machine/dos/drive_map.h"

namespace {

std::string directory_of(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

std::string name_of(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// "TAVRIX.EXE" and "tavrix" both give "tavrix".
std::string program_name(const std::string& executable)
{
    std::string name = name_of(executable);
    name = name.substr(0, name.find('.'));
    for (char& letter : name)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return name;
}

// The first line of the marker that is neither empty nor a "#" comment, or nothing when the
// directory holds no marker.
bool read_marker(const std::string& directory, std::string& settings_file)
{
    std::ifstream marker(directory + installed_copy_marker);
    if (!marker)
        return false;
    settings_file.clear();
    for (std::string line; std::getline(marker, line);) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (!line.empty() && line[0] != '#') {
            settings_file = line;
            break;
        }
    }
    return true;
}

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when neither is known.
std::string user_settings_home()
{
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/')
        return configured;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config";
    return "";
}

bool is_file(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string with_own_drive(const std::string& drive_map, const std::string& directory)
{
    int drive = installed_copy_drive - 'A';
    std::string root = directory.size() > 1 ? directory.substr(0, directory.size() - 1) : directory;
    // A directory whose name would split the map's entries cannot be named in it.
    if (drive_is_mapped(parse_drive_map(drive_map.c_str()), drive) || root.find(';') != std::string::npos)
        return drive_map;
    return drive_map + (drive_map.empty() ? "" : ";") + installed_copy_drive + "=" + root;
}

}

ProgramPlace place_program(const std::string& executable, const std::string& drive_map)
{
    std::string directory = directory_of(executable);
    std::string settings_file;
    if (directory.empty() || !read_marker(directory, settings_file))
        return {executable, drive_map};
    ProgramPlace place{executable, with_own_drive(drive_map, directory)};
    std::string home = user_settings_home();
    if (home.empty() || settings_file.empty() || settings_file.find('/') != std::string::npos)
        return place;
    std::string user_folder = home + "/" + program_name(executable) + "/";
    if (is_file(user_folder + settings_file))
        place.executable = user_folder + name_of(executable);
    return place;
}
