// Finding the files a song leans on, beside it and with the DOS name rules the player uses for
// songs (docs/m-song-companions.md).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace m_songs {

// The .FF voice file for a song compiled without voices: STEM.FF beside the song (any letter
// case, or under the stem of its DOS alias), else the only .FF file in its folder.
std::optional<std::string> find_voice_file(const std::string& song_path);

// The host path of a file the song names (`name` as its memo string gives it, Shift-JIS or
// ASCII, with or without a drive and folders). Each extension in `extensions` replaces the
// name's own in turn; an empty one means the name as written. Tried first by the name's last
// part in the song's folder, then by the whole name (on its drive, or from the song's folder).
std::optional<std::string> find_companion_file(const std::string& song_path, std::string_view name,
                                               const std::vector<std::string_view>& extensions);

// The bytes of a companion file; nothing when it cannot be read or is above 4 MB (no companion
// file the songs use comes near).
std::optional<std::vector<uint8_t>> read_companion_file(const std::string& path);

// The order the original loader tries an ADPCM bank's name in.
inline const std::vector<std::string_view> adpcm_bank_extensions = {".PPC", "", ".P86"};

}  // namespace m_songs
