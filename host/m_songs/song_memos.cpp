#include "host/m_songs/song_memos.h"

#include <optional>

namespace m_songs {
namespace {

constexpr uint8_t trailer_mark = 0xFE;
constexpr uint8_t first_version = 0x40;
constexpr uint8_t last_version = 0x4F;
constexpr uint8_t pps_names_version = 0x42;            // from here the table starts with the .PPS names
constexpr uint8_t eight_channel_names_version = 0x48;  // from here with the .PVI/.PZI names before them
constexpr int trailer_bytes = 4;                       // table pointer, version, mark
constexpr int largest_memo_count = 128;
constexpr int fixed_fields = 4;  // PCM bank, title, composer, arranger

struct Trailer {
    int32_t table = 0;
    uint8_t version = 0;
};

int extra_names(uint8_t version)
{
    return (version >= pps_names_version ? 1 : 0) + (version >= eight_channel_names_version ? 1 : 0);
}

// A memo table: pointers into the song, ended by 0, with at least the fixed fields.
bool sound_table(const SongBytes& song, const Trailer& trailer)
{
    int needed = fixed_fields + extra_names(trailer.version);
    for (int entry = 0;; ++entry) {
        int32_t field = trailer.table + 2 * entry;
        if (!song.holds(field + 1))
            return false;
        int32_t pointer = song.word_at(field);
        if (pointer == 0)
            return entry >= needed;
        if (!song.holds(pointer) || entry > needed + largest_memo_count)
            return false;
    }
}

std::optional<Trailer> trailer_at(const SongBytes& song, int32_t position, bool mark_needed)
{
    Trailer trailer{song.word_at(position), song.at(position + 2)};
    if (trailer.version < first_version || trailer.version > last_version)
        return std::nullopt;
    if (mark_needed && song.at(position + 3) != trailer_mark)
        return std::nullopt;
    return sound_table(song, trailer) ? std::optional(trailer) : std::nullopt;
}

// With voices the trailer sits right before them; without, it is the last one in the song
// (the strings after it hold no FEh: it is no Shift-JIS byte).
std::optional<Trailer> find_trailer(const SongBytes& song, const SongLayout& layout)
{
    if (layout.voices)
        return trailer_at(song, *layout.voices - trailer_bytes, false);
    for (int32_t mark = song.size() - 1; mark >= trailer_bytes - 1; --mark) {
        if (song.at(mark) != trailer_mark)
            continue;
        if (auto trailer = trailer_at(song, mark - (trailer_bytes - 1), true))
            return trailer;
    }
    return std::nullopt;
}

std::string string_at(const SongBytes& song, int32_t position)
{
    std::string text;
    while (song.holds(position) && song.at(position) != 0)
        text.push_back(static_cast<char>(song.at(position++)));
    return text;
}

}  // namespace

SongMemos read_song_memos(const SongBytes& song, const SongLayout& layout)
{
    SongMemos memos;
    std::optional<Trailer> trailer = find_trailer(song, layout);
    if (!trailer)
        return memos;
    memos.found = true;
    std::vector<std::string> fields;
    for (int32_t field = trailer->table; song.word_at(field) != 0; field += 2)
        fields.push_back(string_at(song, song.word_at(field)));
    size_t next = 0;
    auto take = [&]() { return next < fields.size() ? fields[next++] : std::string(); };
    if (trailer->version >= eight_channel_names_version)
        memos.eight_channel_file = take();
    if (trailer->version >= pps_names_version)
        memos.pps_file = take();
    memos.pcm_file = take();
    memos.title = take();
    memos.composer = take();
    memos.arranger = take();
    while (next < fields.size())
        memos.memos.push_back(take());
    return memos;
}

}  // namespace m_songs
