// Our own companion files for the .M demo songs: a .PPC ADPCM bank of samples we synthesise and a
// .FF voice file (docs/m-song-companions.md gives their layouts).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/demo_music/m_song_writer.h"

namespace m_song_writer {

// 16-bit samples, each encoded as ADPCM-B on its own from unit 26h on; sample n is @n.
std::vector<uint8_t> adpcm_bank_bytes(const std::vector<std::vector<int16_t>>& samples);
// Record n holds voice n with its label (up to 7 characters); numbers not given stay zero.
std::vector<uint8_t> voice_file_bytes(const std::vector<std::pair<Voice, std::string>>& voices);

}  // namespace m_song_writer
