/*
 * Fills a table of 256 FM voices, so any byte is a valid index, from one of two sources: the
 * records inside a song or the voices of a voice file. The sources treat a repeated number
 * differently: the song's first record stays, while in a voice file the last voice replaces the
 * earlier ones.
 */
#include "host/m_songs/voice_records.h"

namespace m_songs {
namespace {

constexpr int32_t song_record_bytes = 1 + voice_register_bytes;
constexpr uint8_t end_mark_second = 0xFF;  // 00h FFh ends the records: no DT/ML byte is FFh

}  // namespace

VoiceRecords::VoiceRecords() = default;

VoiceRecords VoiceRecords::from_song(const SongBytes& song, int32_t start)
{
    VoiceRecords records;
    // A record's last byte lies 25 past its number, so one cut short by the end of the song is not
    // read.
    for (int32_t record = start; song.holds(record + song_record_bytes - 1); record += song_record_bytes) {
        uint8_t number = song.at(record);
        // Number 0 alone does not end the records, as it is also a valid voice number.
        if (number == 0 && song.at(record + 1) == end_mark_second)
            break;
        if (records.present_[number])
            continue;  // the driver takes the first record of a number
        records.present_[number] = true;
        for (int byte = 0; byte < voice_register_bytes; ++byte)
            records.voices_[number][static_cast<size_t>(byte)] = song.at(record + 1 + byte);
    }
    return records;
}

VoiceRecords VoiceRecords::from_voice_file(const VoiceFile& file)
{
    VoiceRecords records;
    for (const FmVoice& voice : file.voices) {
        auto number = static_cast<size_t>(voice.number & 0xFF);
        records.present_[number] = true;
        records.voices_[number] = voice.registers;
    }
    return records;
}

}  // namespace m_songs
