// The decoders of every format but tracker modules, which the decoder program keeps in a library
// of their own and loads the first time a song is not a tracker module: a decoder playing a module
// (and the one waiting ahead) never maps them, nor libgme, AdPlug and libsoxr.
#pragma once
#include "host/music_driver/song_decoder.h"

// The library lives beside the decoder program.
constexpr const char* later_formats_library_name = "music-driver-formats.so";
// Its one entry: `const LaterSongFormats* music_driver_later_formats()`.
constexpr const char* later_formats_entry_name = "music_driver_later_formats";

struct LaterSongFormats {
    OpenedSong (*fm)(const std::string& bytes, const SongRequest& request);
    OpenedSong (*console)(const std::string& bytes, const SongRequest& request);
    OpenedSong (*opl)(const std::string& bytes, const SongRequest& request);
    OpenedSong (*m_song)(const std::string& bytes, const SongRequest& request);
};
