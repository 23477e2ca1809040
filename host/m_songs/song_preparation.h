// Everything a compiled song needs before it plays: its header and memo strings, the board it
// plays on, and its companion files found beside it (or reported missing).
#pragma once
#include <span>
#include <string>
#include <vector>

#include "host/m_songs/sequencer.h"
#include "host/m_songs/song_layout.h"
#include "host/m_songs/song_memos.h"

namespace m_songs {

struct CompanionReport {
    std::string role;        // "voices", "ADPCM bank", ...
    std::string name;        // as the song names it (Shift-JIS), or the name looked for
    std::string found_path;  // empty when missing
    std::string problem;     // empty when loaded
};

struct PreparedSong {
    LayoutResult result = LayoutResult::not_this_format;
    bool has_notes = false;  // some part holds data
    SongLayout layout;
    SongMemos memos;
    SequencerSetup setup;
    std::vector<CompanionReport> companions;
    std::vector<std::string> notices;  // UTF-8, for the driver's message line
};

PreparedSong prepare_song(std::span<const uint8_t> file, const std::string& song_path, Board board, bool loop);

}  // namespace m_songs
