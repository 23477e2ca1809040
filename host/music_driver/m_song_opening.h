// The compiled `.M` songs (and their other extensions) as the driver and music-render open them:
// to play, to export as timed writes, and to describe.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/music_driver/song_decoder.h"
#include "host/music_driver/song_facts.h"
#include "host/music_driver/song_writes.h"
#include "host/register_logs/timed_writes.h"

// The song's register writes on its board's chip, timed; for the log export and the decoder.
OpenedWrites open_m_song_writes(const std::string& bytes, const SongRequest& request);
// Format, board, chips, parts, memo strings, companions and lengths; nullopt when the bytes are
// not a compiled song.
std::optional<SongFacts> describe_m_song(const std::string& bytes, const SongRequest& request);
