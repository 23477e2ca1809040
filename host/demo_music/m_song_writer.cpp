/*
 * Lays a song out in memory as the bytes of a compiled .M file. PartWriter and PatternWriter
 * gather command bytes and count ticks; song_bytes then joins them behind a header of offsets and
 * adds the lengths, voices and memo strings. Pointers inside a part start out relative to that
 * part, since its place in the file is known only when song_bytes calls bytes(base), which shifts
 * them. Header words are reserved as zeros and filled when their targets get a position, so the
 * order of appending decides the offsets. Loops must be closed before a part is asked for its
 * bytes.
 */
#include "host/demo_music/m_song_writer.h"

#include <algorithm>
#include <stdexcept>

#include "host/register_logs/little_endian.h"

namespace m_song_writer {

namespace {

constexpr int longest_step = 255;
constexpr uint8_t end_of_part = 0x80;
constexpr uint8_t tie_command = 0xFB;
constexpr uint8_t slur_command = 0xC1;
constexpr uint8_t loop_point_command = 0xF6;
constexpr uint8_t loop_start_command = 0xF9;
constexpr uint8_t loop_end_command = 0xF8;
constexpr uint8_t loop_exit_command = 0xF7;
constexpr uint8_t drum_hit = 0x80;
constexpr uint8_t end_of_pattern = 0xFF;
constexpr uint8_t end_of_voices[] = {0x00, 0xFF};
constexpr uint8_t extra_data_version = 0x48;  // the compiler writes its version, 4.8
constexpr uint8_t after_version = 0xFE;
constexpr size_t header_words_without_voices = 12;  // eleven parts and the pattern table
constexpr uint8_t mixer_parts_command = 0xB4;

void put_word(std::vector<uint8_t>& bytes, size_t value)
{
    if (value > 0xFFFF)
        throw std::length_error("an .M song is at most 64 KB");
    register_logs::append_le16(bytes, static_cast<uint16_t>(value));
}

// Fills a word reserved earlier. A value above FFFFh throws instead of being cut to 16 bits, which
// is how a song too large for its offsets is caught.
void set_word(std::vector<uint8_t>& bytes, size_t place, size_t value)
{
    if (value > 0xFFFF)
        throw std::length_error("an .M song is at most 64 KB");
    register_logs::put_le16(bytes, place, static_cast<uint16_t>(value));
}

void put_long(std::vector<uint8_t>& bytes, int64_t value)
{
    // Lowest byte first: 1000 ticks (3E8h) become E8h 03h 00h 00h.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Offsets in the song count from the byte after the version byte.
size_t relative(const std::vector<uint8_t>& file)
{
    // The file must already hold its version byte; with nothing after it the result is 0.
    return file.size() - 1;
}

}  // namespace

void PartWriter::command(std::initializer_list<uint8_t> bytes)
{
    // The bytes are not examined: ticks_ stays as it is, and an offset passed in here is not
    // listed in pointers_, so bytes() does not rebase it.
    bytes_.insert(bytes_.end(), bytes);
}

void PartWriter::note(uint8_t note_byte, int ticks)
{
    if (ticks <= 0)
        throw std::invalid_argument("a note takes at least one tick");
    ticks_ += ticks;
    // A tie goes between pieces but not after the last: 600 ticks become lengths 255, 255 and 90
    // with two ties.
    for (;;) {
        int step = std::min(ticks, longest_step);
        bytes_.push_back(note_byte);
        bytes_.push_back(static_cast<uint8_t>(step));
        ticks -= step;
        if (ticks == 0)
            return;
        bytes_.push_back(tie_command);
    }
}

void PartWriter::rest(int ticks)
{
    if (ticks <= 0)
        throw std::invalid_argument("a rest takes at least one tick");
    ticks_ += ticks;
    // Pieces of a rest need no tie between them: 300 ticks become 0Fh FFh 0Fh 2Dh.
    for (; ticks > 0; ticks -= longest_step) {
        bytes_.push_back(rest_note);
        bytes_.push_back(static_cast<uint8_t>(std::min(ticks, longest_step)));
    }
}

void PartWriter::tie()
{
    bytes_.push_back(tie_command);
}

void PartWriter::slur()
{
    bytes_.push_back(slur_command);
}

void PartWriter::loop_point()
{
    bytes_.push_back(loop_point_command);
    loop_point_ticks_ = ticks_;
}

void PartWriter::pointer_at(size_t place, size_t target)
{
    bytes_[place] = static_cast<uint8_t>(target);
    bytes_[place + 1] = static_cast<uint8_t>(target >> 8);
    pointers_.push_back(place);
}

void PartWriter::loop_start()
{
    // The two zero bytes hold room for a pointer known only at loop_end, so loops_ keeps their
    // place and the tick count here. Loops nest: the last one opened is the first one closed.
    bytes_.insert(bytes_.end(), {loop_start_command, 0, 0});
    loops_.push_back({bytes_.size() - 2, ticks_, std::nullopt});
}

void PartWriter::loop_exit()
{
    // The exit belongs to the innermost open loop, which takes one at most.
    if (loops_.empty() || loops_.back().exit_operand)
        throw std::logic_error("a loop exit outside a loop");
    bytes_.insert(bytes_.end(), {loop_exit_command, 0, 0});
    loops_.back().exit_operand = bytes_.size() - 2;
    loops_.back().exit_ticks = ticks_;
}

void PartWriter::loop_end(int count)
{
    if (loops_.empty())
        throw std::logic_error("a loop end without its start");
    if (count < 1 || count > 255)
        throw std::invalid_argument("a loop repeats 1 to 255 times");
    OpenLoop loop = loops_.back();
    loops_.pop_back();
    // The end holds the count and a counter; the compiler leaves in the counter what its own
    // pass over the loop left there: the count, one less for a loop left at its exit.
    size_t count_place = bytes_.size() + 1;
    bytes_.insert(bytes_.end(), {loop_end_command, static_cast<uint8_t>(count),
                                 static_cast<uint8_t>(loop.exit_operand ? count - 1 : count), 0, 0});
    // If a loop opens a part and holds one short note, F9h is at 0, its operand at 1, the note at
    // 3, F8h at 5 and the count at 6. The end's pointer at 8 then holds 1, and the start's pointer
    // at 1 holds 6.
    pointer_at(count_place + 2, loop.start_operand);
    pointer_at(loop.start_operand, count_place);
    if (loop.exit_operand)
        pointer_at(*loop.exit_operand, count_place);
    // So far ticks_ has counted the body once. A body of 96 ticks with its exit at 72 and a count
    // of 4 lasts 96 x 3 + 72 = 360. An inner loop is already multiplied out when the outer one
    // ends, so nesting needs nothing more.
    int64_t body = ticks_ - loop.start_ticks;
    int64_t last_pass = loop.exit_operand ? loop.exit_ticks - loop.start_ticks : body;
    ticks_ = loop.start_ticks + body * (count - 1) + last_pass;
}

void PartWriter::pattern(int number, int ticks)
{
    // Numbers stop at 7Fh because 80h ends a part.
    if (number < 0 || number > 0x7F)
        throw std::invalid_argument("the rhythm part plays patterns 0-127");
    bytes_.push_back(static_cast<uint8_t>(number));
    ticks_ += ticks;
}

std::optional<int64_t> PartWriter::loop_ticks() const
{
    if (!loop_point_ticks_)
        return std::nullopt;
    return ticks_ - *loop_point_ticks_;
}

std::vector<uint8_t> PartWriter::bytes(uint16_t base) const
{
    if (!loops_.empty())
        throw std::logic_error("a loop without its end");
    // Rebasing a copy leaves the stored pointers relative to the part, so it can be written again
    // at another base.
    std::vector<uint8_t> bytes = bytes_;
    for (size_t place : pointers_)
        set_word(bytes, place, base + (bytes[place] | bytes[place + 1] << 8));
    bytes.push_back(end_of_part);
    return bytes;
}

void PatternWriter::hit(int drums, int ticks)
{
    // Unlike PartWriter, a pattern refuses lengths above 255 instead of splitting them.
    if (drums <= 0 || drums > 0x3FFF || ticks <= 0 || ticks > longest_step)
        throw std::invalid_argument("a drum hit names drums 1-3FFFh for 1-255 ticks");
    // The upper six of the 14 drum bits share the first byte with the 80h mark: drum 400h for 24
    // ticks gives 84h 00h 18h.
    bytes_.insert(bytes_.end(), {static_cast<uint8_t>(drum_hit | drums >> 8), static_cast<uint8_t>(drums),
                                 static_cast<uint8_t>(ticks)});
    ticks_ += ticks;
}

void PatternWriter::rest(int ticks)
{
    if (ticks <= 0 || ticks > longest_step)
        throw std::invalid_argument("a pattern's rest is 1-255 ticks");
    bytes_.insert(bytes_.end(), {rest_note, static_cast<uint8_t>(ticks)});
    ticks_ += ticks;
}

void PatternWriter::command(std::initializer_list<uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes);
}

std::vector<uint8_t> song_bytes(const Song& song)
{
    std::vector<uint8_t> file{0x00};  // the version byte: a PC-9801 song
    size_t header_words = header_words_without_voices + (song.embed_voices ? 1 : 0);
    // With voices the header is 13 words, so part A starts at offset 26; without them it is 12
    // words and part A starts at 24.
    file.resize(1 + 2 * header_words, 0);
    bool mixer = std::any_of(song.mixer_parts.begin(), song.mixer_parts.end(),
                             [](const PartWriter& part) { return !part.empty(); });
    size_t mixer_pointers = 0;
    for (int part = 0; part < part_count; ++part) {
        set_word(file, 1 + 2 * part, relative(file));
        if (part == part_j && mixer) {
            // Part J's header word already points at the command byte appended next, so J's own
            // commands come after the eight pointers. A pointer stays 0 when its mixer part is
            // empty.
            mixer_pointers = file.size() + 1;
            file.push_back(mixer_parts_command);
            file.resize(file.size() + 2 * mixer_part_count, 0);
        }
        // The base is taken after the 17 bytes of the mixer block, or J's loop pointers would fall
        // short by that much. A part without commands still gives its end byte, so its header word
        // has a target.
        std::vector<uint8_t> bytes = song.parts[part].bytes(static_cast<uint16_t>(relative(file)));
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    for (int part = 0; mixer && part < mixer_part_count; ++part) {
        if (song.mixer_parts[part].empty())
            continue;
        set_word(file, mixer_pointers + 2 * part, relative(file));
        std::vector<uint8_t> bytes = song.mixer_parts[part].bytes(static_cast<uint16_t>(relative(file)));
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    set_word(file, 1 + 2 * part_count, relative(file));
    size_t table = file.size();
    file.resize(file.size() + 2 * song.patterns.size(), 0);
    for (size_t number = 0; number < song.patterns.size(); ++number) {
        set_word(file, table + 2 * number, relative(file));
        const std::vector<uint8_t>& bytes = song.patterns[number].bytes();
        file.insert(file.end(), bytes.begin(), bytes.end());
        file.push_back(end_of_pattern);
    }

    // The lengths the compiler notes: the longest part, and the longest stretch after a loop point.
    int64_t length = 0, loop_length = 0;
    auto count = [&](const PartWriter& part) {
        length = std::max(length, part.ticks());
        loop_length = std::max(loop_length, part.loop_ticks().value_or(0));
    };
    std::for_each(song.parts.begin(), song.parts.end(), count);
    std::for_each(song.mixer_parts.begin(), song.mixer_parts.end(), count);
    put_long(file, length);
    put_long(file, loop_length);
    // Remembers the word just before the version byte; it receives the string table's offset once
    // the strings are laid out.
    size_t extra_table_pointer = file.size();
    put_word(file, 0);
    file.push_back(extra_data_version);
    file.push_back(after_version);

    if (song.embed_voices) {
        // This thirteenth header word exists only with embedded voices; without them these bytes
        // belong to part A.
        set_word(file, 1 + 2 * part_count + 2, relative(file));
        std::vector<Voice> voices = song.voices;
        std::sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) { return a.number < b.number; });
        for (const Voice& voice : voices) {
            file.push_back(static_cast<uint8_t>(voice.number));
            file.insert(file.end(), voice.registers.begin(), voice.registers.end());
        }
        file.insert(file.end(), std::begin(end_of_voices), std::end(end_of_voices));
    }

    // The memo strings: the banks of the other PCM drivers (the 8-channel banks, the SSG-PCM
    // drums), the PCM bank, title, composer, arranger and the memos, then the table of their
    // offsets ended by 0.
    std::vector<std::string> strings = {song.mixer_files, song.drum_file, song.pcm_file,
                                        song.title,       song.composer,  song.arranger};
    strings.insert(strings.end(), song.memos.begin(), song.memos.end());
    std::vector<size_t> offsets;
    // An empty string still writes its 0 byte and gets an offset, so the entries keep their
    // positions and the first memo is the seventh.
    for (const std::string& text : strings) {
        offsets.push_back(relative(file));
        file.insert(file.end(), text.begin(), text.end());
        file.push_back(0);
    }
    set_word(file, extra_table_pointer, relative(file));
    for (size_t offset : offsets)
        put_word(file, offset);
    put_word(file, 0);
    return file;
}

}  // namespace m_song_writer
