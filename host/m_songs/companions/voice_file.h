// The .FF voice file: the driver's voice buffer saved, voice n in the nth 32-byte record.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/m_songs/companions/fm_voice.h"

namespace m_songs {

constexpr size_t voice_file_record_bytes = 32;
constexpr size_t voice_file_most_records = 256;

struct VoiceFile {
    std::vector<FmVoice> voices;  // one for each record, voices[n].number == n

    // The voice a song's @ command names; nullptr when the file holds fewer records.
    const FmVoice* voice(int number) const;
};

// Nothing for a damaged file: empty, above 256 records, or not a whole number of records.
std::optional<VoiceFile> read_voice_file(std::span<const uint8_t> bytes);

}  // namespace m_songs
