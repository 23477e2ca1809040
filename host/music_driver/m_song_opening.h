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

// Format, board, chips, parts, memo strings, companions and lengths; nullopt when the bytes are
// not a compiled song. `result` is what opening the song to play it would answer.
std::optional<SongFacts> describe_m_song(const std::string& bytes, const SongRequest& request, SongOpenResult& result);
std::optional<SongFacts> describe_m_song(const std::string& bytes, const SongRequest& request);
