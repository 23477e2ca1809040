// Companion files of a song (voice files, PCM banks), looked up as DOS looks up the song.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace m_songs {

// The host path of the file `name` names (a DOS name, possibly with a path: its last part
// counts): beside the song first, then in the current directory; any letter case, and DOS
// aliases of long host names.
std::optional<std::string> find_companion(const std::string& song_path, const std::string& name);

// The voice file of a song compiled without voices: the song's own name with `.FF`, else the
// only `.FF` file beside the song.
std::optional<std::string> find_voice_file(const std::string& song_path);

// The bytes of a companion file (at most 4 MB); nullopt when it cannot be read or is larger.
std::optional<std::vector<uint8_t>> read_companion(const std::string& path);

// `name` with its extension replaced (or added).
std::string with_extension(const std::string& name, const std::string& extension);

}  // namespace m_songs
