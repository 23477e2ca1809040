// What music-render -i tells of a song: one describer per family of formats, tried in the order
// the decoders are, behind one entry.
#pragma once
#include <string>

#include "host/music_driver/song_decoder.h"
#include "host/music_driver/song_facts.h"

struct DescribedSong {
    SongOpenResult result = SongOpenResult::not_playable;
    bool claimed = false;  // the content is this describer's format even when not playable
    SongFacts facts;
};

// The facts of the song `request` names, as the driver would play it.
DescribedSong describe_song(const SongRequest& request);

// Each describer tries the song's (unpacked) bytes and answers not_playable when they are not its format.
DescribedSong describe_tracker_module(const std::string& bytes, const SongRequest& request);
DescribedSong describe_fm_song(const std::string& bytes, const SongRequest& request);
DescribedSong describe_console_music(const std::string& bytes, const SongRequest& request);
DescribedSong describe_opl_music(const std::string& bytes, const SongRequest& request);
DescribedSong describe_compiled_song(const std::string& bytes, const SongRequest& request);

// `text` as UTF-8: itself when it is valid UTF-8, else read as Latin-1 (what libraries hand over
// from files of no stated encoding).
std::string as_utf8(const std::string& text);
