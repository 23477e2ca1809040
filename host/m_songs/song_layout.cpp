/*
 * Checks the header of a compiled song and turns its pointer words into a layout. The header's
 * length and pointers are tested first, and a failure there means the bytes are not this format.
 * Only then does the format byte decide between damaged and ok, and the layout is filled in just
 * for ok.
 */
#include "host/m_songs/song_layout.h"

#include "host/m_songs/song_bytes.h"

namespace m_songs {
namespace {

constexpr uint8_t pc9801_format = 0x00;
constexpr uint8_t last_format = 0x0F;            // other machines' songs use 01h-0Fh
constexpr int32_t header_without_voices = 0x18;  // the first part pointer is the header's length
constexpr int32_t header_with_voices = 0x1A;
// The words after the 11 part pointers: the pattern table at 22 and, in the longer header, the
// voices at 24.
constexpr int32_t pattern_table_field = 2 * header_part_count;
constexpr int32_t voices_field = pattern_table_field + 2;

}  // namespace

LayoutReading read_song_layout(std::span<const uint8_t> file)
{
    LayoutReading reading;
    if (file.size() < static_cast<size_t>(header_without_voices) + 2 || file[0] > last_format)
        return reading;
    SongBytes song(file);
    int32_t header = song.word_at(0);
    if (header != header_without_voices && header != header_with_voices)
        return reading;
    // Every pointer of the header must lead into the song, past the header.
    int32_t pointer_count = header / 2;
    for (int32_t field = 0; field < pointer_count; ++field) {
        int32_t pointer = song.word_at(2 * field);
        if (pointer < header || pointer >= song.size())
            return reading;
    }
    // From here the bytes count as a compiled song, so the exit for another machine's format
    // reports damaged.
    reading.result = LayoutResult::damaged;
    if (file[0] != pc9801_format)
        return reading;
    for (int slot = 0; slot < header_part_count; ++slot) {
        int32_t start = song.word_at(2 * slot);
        // A part whose first byte is the end mark has nothing to play and stays nullopt.
        if (song.at(start) != part_end)
            reading.layout.parts[slot] = start;
    }
    reading.layout.pattern_table = song.word_at(pattern_table_field);
    if (header == header_with_voices)
        reading.layout.voices = song.word_at(voices_field);
    reading.result = LayoutResult::ok;
    return reading;
}

}  // namespace m_songs
