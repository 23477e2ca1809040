/*
 * Assembles a compiled song in one growing byte vector. Part writers collect data and note where
 * pointers belong, as offsets within their own part, because a part's place is unknown until the
 * build. The build then appends parts, rhythm patterns, extra parts, trailer, voices and memos in
 * turn, filling in each pointer once its target has a position.
 */
#include "tests/host/m_songs/song_builder.h"

namespace song_test {
namespace {

// Overwrites two bytes already there, low byte first; a value past FFFFh loses its upper bits.
void put_word(std::vector<uint8_t>& bytes, size_t at, size_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void append_word(std::vector<uint8_t>& bytes, size_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

PartWriter& PartWriter::bytes(std::initializer_list<uint8_t> values)
{
    data.insert(data.end(), values);
    return *this;
}

PartWriter& PartWriter::repeat_start()
{
    data.push_back(0xF9);
    // Remembers where the operand lies, since its target is known only at the matching end. Open
    // repeats form a stack, so nested ones close innermost first.
    open_.push_back({data.size(), {}});
    data.insert(data.end(), {0, 0});
    return *this;
}

PartWriter& PartWriter::repeat_exit()
{
    data.push_back(0xF7);
    open_.back().exits.push_back(data.size());
    data.insert(data.end(), {0, 0});
    return *this;
}

PartWriter& PartWriter::repeat_end(uint8_t times)
{
    // Needs an open repeat. In an empty part, a start, one note and an end put the start's operand
    // at 1 and the count at 6: the pointer at 8 leads back to 1, the one at 1 ahead to 6. Exits
    // point at the count too.
    OpenRepeat repeat = open_.back();
    open_.pop_back();
    data.push_back(0xF8);
    size_t count = data.size();
    data.insert(data.end(), {times, 0});
    fixups.push_back({data.size(), repeat.start_operand});
    data.insert(data.end(), {0, 0});
    fixups.push_back({repeat.start_operand, count});
    for (size_t exit : repeat.exits)
        fixups.push_back({exit, count});
    return *this;
}

SongBuilder& SongBuilder::pattern(std::initializer_list<uint8_t> values)
{
    patterns_.emplace_back(values);
    patterns_.back().push_back(0xFF);
    return *this;
}

SongBuilder& SongBuilder::voice(uint8_t number, const m_songs::VoiceRecord& record)
{
    voices_.emplace_back(number, record);
    return *this;
}

SongBuilder& SongBuilder::memos(const Memos& memos)
{
    memos_ = memos;
    // A flag of its own, so that memos with all fields empty still get a table.
    has_memos_ = true;
    return *this;
}

std::vector<uint8_t> SongBuilder::build() const
{
    // `song` counts from file offset 1, as every pointer does; the format byte goes first at the end.
    bool with_voices = !voices_.empty();
    size_t header = with_voices ? 0x1A : 0x18;
    std::vector<uint8_t> song(header, 0);
    bool extras = false;
    for (const PartWriter& extra : extras_)
        extras = extras || !extra.data.empty();
    size_t extra_pointers = 0;
    for (int slot = 0; slot < m_songs::header_part_count; ++slot) {
        const PartWriter& part = parts_[static_cast<size_t>(slot)];
        // With extra parts, part A's pointer leads to the C6h and its three pointers, and A's own
        // data follows them. The base is taken after these seven bytes, which keeps A's repeats
        // right. An extra part without data keeps pointer 0.
        if (slot == m_songs::part_a && extras) {
            put_word(song, 0, song.size());
            song.push_back(0xC6);
            extra_pointers = song.size();
            song.insert(song.end(), 6, 0);
        }
        size_t base = song.size();
        if (!(slot == m_songs::part_a && extras))
            put_word(song, 2 * static_cast<size_t>(slot), base);
        song.insert(song.end(), part.data.begin(), part.data.end());
        song.push_back(0x80);
        // A first part at 18h with the fixup 1 to 6 gets 1Eh written at 19h.
        for (const PartWriter::Fixup& fixup : part.fixups)
            put_word(song, base + fixup.at, base + fixup.target);
    }
    size_t table = song.size();
    put_word(song, 2 * m_songs::header_part_count, table);
    // The whole pointer table is reserved first, so the patterns can follow it while their
    // pointers are filled in.
    song.resize(table + 2 * patterns_.size());
    for (size_t pattern = 0; pattern < patterns_.size(); ++pattern) {
        put_word(song, table + 2 * pattern, song.size());
        song.insert(song.end(), patterns_[pattern].begin(), patterns_[pattern].end());
    }
    for (size_t index = 0; index < extras_.size(); ++index) {
        const PartWriter& extra = extras_[index];
        if (extra.data.empty())
            continue;
        size_t base = song.size();
        put_word(song, extra_pointers + 2 * index, base);
        song.insert(song.end(), extra.data.begin(), extra.data.end());
        song.push_back(0x80);
        for (const PartWriter::Fixup& fixup : extra.fixups)
            put_word(song, base + fixup.at, base + fixup.target);
    }
    // The lengths the compiler writes, then the trailer: memo table pointer, version 48h, FEh.
    song.insert(song.end(), 8, 0);
    size_t trailer = song.size();
    song.insert(song.end(), {0, 0, 0x48, 0xFE});
    if (with_voices) {
        put_word(song, 2 * m_songs::header_part_count + 2, song.size());
        for (const auto& [number, record] : voices_) {
            song.push_back(number);
            song.insert(song.end(), record.begin(), record.end());
        }
        song.insert(song.end(), {0x00, 0xFF});
    }
    if (has_memos_) {
        std::vector<std::string> fields = {"", "", memos_.pcm_file, memos_.title, memos_.composer, memos_.arranger};
        fields.insert(fields.end(), memos_.memos.begin(), memos_.memos.end());
        std::vector<size_t> starts;
        for (const std::string& field : fields) {
            starts.push_back(song.size());
            song.insert(song.end(), field.begin(), field.end());
            song.push_back(0);
        }
        // The trailer points at the table of string pointers, which comes after the strings and
        // ends with a zero word. Without memos it stays 0.
        put_word(song, trailer, song.size());
        for (size_t start : starts)
            append_word(song, start);
        append_word(song, 0);
    }
    song.insert(song.begin(), 0x00);
    return song;
}

m_songs::VoiceRecord plain_voice(uint8_t tl, uint8_t release)
{
    m_songs::VoiceRecord voice{};
    // Each parameter takes four bytes in a row, one per operator: TL of operator index 2 is byte
    // 6. A release above 0Fh would spill into SL.
    for (int op = 0; op < 4; ++op) {
        voice[static_cast<size_t>(op)] = 0x01;          // ML 1
        voice[static_cast<size_t>(4 + op)] = tl;        // TL
        voice[static_cast<size_t>(8 + op)] = 0x1F;      // AR 31
        voice[static_cast<size_t>(20 + op)] = release;  // SL 0, RR
    }
    voice[24] = 0x07;
    return voice;
}

}  // namespace song_test
