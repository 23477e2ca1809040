// Our own companion files for the .M demo songs: a .PPC ADPCM bank of samples we synthesise, a
// .FF voice file, and the banks of the other PCM sources, .P86 and .PZI (docs/m-song-companions.md
// and docs/m-song-pcm.md give their layouts).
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

// The 86 board's PCM bank: 16-bit samples taken to 8 bits, one after another; sample n is @n.
std::vector<uint8_t> p86_bank_bytes(const std::vector<std::vector<int16_t>>& samples);

// A sample of the 8-channel PCM driver's .PZI bank, with its rate and its loop (frames from the
// sample's start; loop_end 0 for none).
struct PziSample {
    std::vector<int16_t> samples;
    uint16_t rate = 16000;
    uint32_t loop_start = 0;
    uint32_t loop_end = 0;
};
std::vector<uint8_t> pzi_bank_bytes(const std::vector<PziSample>& samples);

}  // namespace m_song_writer
