// The strings a compiled song carries: title, composer, arranger, memos and the names of the
// PCM files it asks for. All Shift-JIS, as the song holds them.
#pragma once
#include <string>
#include <vector>

#include "host/m_songs/song_bytes.h"
#include "host/m_songs/song_layout.h"

namespace m_songs {

struct SongMemos {
    bool found = false;              // false: the song holds no memo table
    std::string pcm_file;            // the ADPCM (.PPC) or 86-board (.P86) bank
    std::string pps_file;            // SSG-PCM drums (.PPS), both names as one string
    std::string eight_channel_file;  // the 8-channel PCM banks (.PVI/.PZI)
    std::string title;
    std::string composer;
    std::string arranger;
    std::vector<std::string> memos;
};

SongMemos read_song_memos(const SongBytes& song, const SongLayout& layout);

}  // namespace m_songs
