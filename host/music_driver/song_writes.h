// The timed register writes of an FM song, whichever format holds them. The FM decoder plays
// them, the log export writes them out and the song facts walk them; a new FM format adds its
// opener to the list in song_writes.cpp.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/music_driver/song_decoder.h"
#include "host/register_logs/timed_writes.h"

struct OpenedWrites {
    SongOpenResult result = SongOpenResult::not_playable;
    std::unique_ptr<register_logs::TimedWrites> writes;
    bool claimed = false;  // the content is an FM format even when not playable
    std::string format;    // "S98 version 3", "VGM 1.71", ...
    std::vector<std::string> notices;
};

// The writes of the song in `bytes` (unpacked); not_playable and not claimed when no FM format
// takes it. `request.loop` says whether they repeat the song's loop.
OpenedWrites open_timed_writes(const std::string& bytes, const SongRequest& request);
// Each FM format's opener.
OpenedWrites open_register_log_writes(const std::string& bytes, const SongRequest& request);
OpenedWrites open_m_song_writes(const std::string& bytes, const SongRequest& request);

// Plays opened writes on our chips, a YM2608's rhythm section with the drums found for the song.
OpenedSong play_timed_writes(OpenedWrites opened, const SongRequest& request);
