// The PCM banks a song names, found beside it and read for the board it plays on: part J's bank
// (a .PPC for the ADPCM, a .P86 for the 86 board's PCM, a .PVI or .PZI for the 8-channel mixer),
// the 8-channel parts' two banks and the SSG-PCM drums (docs/m-song-pcm.md).
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "host/m_songs/song_preparation.h"

namespace m_songs {

// Fills prepared.setup (bank, pcm), and reports each bank and what became of it; a missing or
// damaged one leaves its parts silent and a notice names it.
void find_pcm_banks(PreparedSong& prepared, std::span<const uint8_t> file, const std::string& song_path, Board board);

}  // namespace m_songs
