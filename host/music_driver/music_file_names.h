// Finding the music file a run names, as the machine resolves DOS names.
#pragma once
#include <optional>
#include <string>

// Absolute host path of an existing file or directory named by a DOS or host name relative to
// the current directory; nullopt when there is none.
std::optional<std::string> find_music_file(const std::string& name);
