// FM voices as the driver finds them: records in the song, or the resident voices of a .FF file.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/m_songs/companions/voice_file.h"
#include "host/m_songs/song_bytes.h"

namespace m_songs {

// The 25 register bytes of a voice: 30h, 40h, 50h, 60h, 70h, 80h for operators 1, 3, 2, 4, then B0h.
constexpr int voice_register_bytes = 25;
constexpr int voice_algorithm_byte = 24;
constexpr int voice_tl_bytes = 4;  // the second group of four
using VoiceRecord = std::array<uint8_t, voice_register_bytes>;

class VoiceRecords {
public:
    VoiceRecords();
    // The records of a song: a voice number and its 25 bytes each, from `start` to the end mark.
    static VoiceRecords from_song(const SongBytes& song, int32_t start);
    // The voices of a .FF voice file.
    static VoiceRecords from_voice_file(const VoiceFile& file);
    // The voice; all zeros (AR 0: silent) when there is none of that number.
    const VoiceRecord& voice(uint8_t number) const { return voices_[number]; }
    bool has(uint8_t number) const { return present_[number]; }

private:
    std::array<VoiceRecord, 256> voices_{};
    std::array<bool, 256> present_{};
};

}  // namespace m_songs
