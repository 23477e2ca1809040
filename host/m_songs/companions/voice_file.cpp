/*
 * Splits a voice file into voices numbered by position and hands them out by number.
 */
#include "host/m_songs/companions/voice_file.h"

#include <algorithm>

namespace m_songs {

namespace {

// 32 - 25 leaves 7 bytes for the label.
constexpr size_t name_bytes = voice_file_record_bytes - FmVoice::register_bytes;

std::string label_of(std::span<const uint8_t> bytes)
{
    // A label that fills its field has no NUL; find then gives the end and the whole field is
    // taken.
    std::string label(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

}  // namespace

const FmVoice* VoiceFile::voice(int number) const
{
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    if (number < 0 || static_cast<size_t>(number) >= voices.size())
        return nullptr;
    return &voices[static_cast<size_t>(number)];
}

std::optional<VoiceFile> read_voice_file(std::span<const uint8_t> bytes)
{
    // Whole records are required here, so the copies below cannot run past the end.
    if (bytes.empty() || bytes.size() % voice_file_record_bytes != 0 ||
        bytes.size() > voice_file_most_records * voice_file_record_bytes)
        return std::nullopt;
    VoiceFile file;
    for (size_t offset = 0; offset < bytes.size(); offset += voice_file_record_bytes) {
        FmVoice voice;
        // The number comes from the position: the record at offset 64 is voice 2.
        voice.number = static_cast<int>(offset / voice_file_record_bytes);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), FmVoice::register_bytes,
                    voice.registers.begin());
        voice.name = label_of(bytes.subspan(offset + FmVoice::register_bytes, name_bytes));
        file.voices.push_back(std::move(voice));
    }
    return file;
}

}  // namespace m_songs
