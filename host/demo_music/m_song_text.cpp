// Reading the song text: lines of "#Name text" memo strings and the "#Option /V" that makes the
// song carry its voices, "@n AL FB" FM voices with their
// four operator lines, part lines ("A", "GH" and so on, then a blank and the commands) and
// rhythm pattern lines ("R0 ..."). A line that starts with a blank, and anything after ";",
// is a comment.
#include "host/demo_music/m_song_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace m_song_writer {

namespace {

// In ticks. Note lengths have to divide it evenly, so a quarter is 24 (the default length), an
// eighth 12 and a triplet eighth ("12") 8.
constexpr int whole_note = 96;
constexpr int default_octave = 4;
constexpr int default_length = 24;
// The volume a "v" stands for: FM parts, the ADPCM part (the SSG parts take it as it is).
constexpr int fm_volumes[17] = {85, 87, 90, 93, 95, 98, 101, 103, 106, 109, 111, 114, 117, 119, 122, 125, 127};
constexpr uint8_t noise_mixes[4] = {0x00, 0x07, 0x38, 0x3F};  // "P0"-"P3": tone and noise bits
constexpr int note_semitones[7] = {9, 11, 0, 2, 4, 5, 7};     // a b c d e f g
constexpr const char rhythm_names[] = "bschti";               // bits 0-5 of the rhythm key
constexpr uint8_t rhythm_dump = 0x80;

struct Line {
    int number;
    std::string text;
    bool comment;  // starts with a blank: a comment, unless it carries a voice's operator values
};

[[noreturn]] void fail(int line, const std::string& what)
{
    throw std::runtime_error("song text line " + std::to_string(line) + ": " + what);
}

bool is_fm(int part)
{
    return part <= part_f;
}

// A cursor over one line's commands.
class Reader {
public:
    // Keeps a reference to the line, which has to outlive the reader. A start past the end, npos
    // included, is allowed and reads as a line with no commands.
    Reader(const Line& line, size_t start) : line_(line), at_(start) { }

    bool done()
    {
        skip_blanks();
        return at_ >= line_.text.size();
    }
    char peek()
    {
        // Blanks are skipped before each look, so they may stand between a command and its
        // operand. '\0' stands for the end of the line, which is why next() does not step over it.
        skip_blanks();
        return at_ < line_.text.size() ? line_.text[at_] : '\0';
    }
    char next()
    {
        char c = peek();
        if (c != '\0')
            ++at_;
        return c;
    }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++at_;
        return true;
    }
    bool number_follows()
    {
        char c = peek();
        return std::isdigit(static_cast<unsigned char>(c)) || c == '$' || c == '+' || c == '-';
    }
    // Reads an optional sign, an optional "$" for hexadecimal, then the digits: "-$10" is -16. A
    // hexadecimal number takes in the letters a-f that follow it directly, so a note after one
    // needs a blank: "V$40 c", since "V$40c" would read as 0x40C.
    int number()
    {
        bool negative = false;
        if (take('-')) {
            negative = true;
        } else {
            take('+');
        }
        int base = take('$') ? 16 : 10;
        size_t start = at_;
        int value = 0;
        while (at_ < line_.text.size() && std::isxdigit(static_cast<unsigned char>(line_.text[at_]))) {
            char c = line_.text[at_];
            if (base == 10 && !std::isdigit(static_cast<unsigned char>(c)))
                break;
            value = value * base + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
            ++at_;
        }
        if (at_ == start)
            fail(line_.number, "a number is missing");
        return negative ? -value : value;
    }
    std::vector<int> numbers()
    {
        std::vector<int> values{number()};
        while (take(','))
            values.push_back(number());
        return values;
    }
    // A length: "8", "8.", "%12", or nothing for the default.
    int length(int default_ticks)
    {
        // "%" gives ticks directly; a plain number divides the whole note, and neither leaves the
        // default, which may still be dotted.
        int ticks = default_ticks;
        if (take('%')) {
            ticks = number();
        } else if (std::isdigit(static_cast<unsigned char>(peek()))) {
            int divisor = number();
            if (divisor <= 0 || whole_note % divisor != 0)
                fail(line_.number, "a length the whole note does not divide");
            ticks = whole_note / divisor;
        }
        // Each dot adds half of what the one before it added: "8.." is 12 + 6 + 3 = 21 ticks.
        // Halves are cut to whole ticks, so "32." is 3 + 1 = 4.
        for (int dot = ticks / 2; take('.'); dot /= 2)
            ticks += dot;
        return ticks;
    }
    int line() const { return line_.number; }

private:
    void skip_blanks()
    {
        while (at_ < line_.text.size() && (line_.text[at_] == ' ' || line_.text[at_] == '\t'))
            ++at_;
    }

    const Line& line_;
    size_t at_;
};

// What a part's line state carries from command to command, and the note or rest not yet
// written (ties join notes of one pitch, rests run together).
struct PartState {
    // Octave and length hold from one line of a part to its next, since a part keeps one state
    // throughout.
    int octave = default_octave;
    int length = default_length;
    // At most one of a held note or rest and a run of held shots is waiting at a time: a first
    // shot writes the note out, and a new note writes the shots out.
    bool pending = false;
    bool pending_rest = false;
    uint8_t pending_note = 0;
    int pending_ticks = 0;
    int tie = 0;  // 1 after "&", 2 after "&&"
    uint8_t shots = 0;
    bool shots_pending = false;
};

void flush_shots(PartWriter& part, PartState& state)
{
    if (!state.shots_pending)
        return;
    // One bit per instrument, in the order of `rhythm_names`: "\b\s" goes out as the single value
    // 0x03.
    part.command({0xEB, state.shots});
    state.shots_pending = false;
    state.shots = 0;
}

// Writes out whatever is being held, so that the next command lands after it in the part's data.
// Anything that writes to the part directly has to call this first, or it would overtake the held
// note. Calling it with nothing held does nothing.
void flush(PartWriter& part, PartState& state)
{
    flush_shots(part, state);
    if (!state.pending)
        return;
    if (state.pending_rest) {
        part.rest(state.pending_ticks);
    } else {
        part.note(state.pending_note, state.pending_ticks);
    }
    state.pending = false;
    // A tie still open here was not absorbed into a longer note, so it becomes a command of its
    // own behind the note. "c4&d8" gives the c, the tie, then the d.
    if (state.tie == 1)
        part.tie();
    if (state.tie == 2)
        part.slur();
    state.tie = 0;
}

uint8_t note_byte(Reader& reader, char letter, int octave)
{
    int semitone = note_semitones[letter - 'a'];
    for (;;) {
        if (reader.take('+') || reader.take('#')) {
            ++semitone;
        } else if (reader.take('-')) {
            --semitone;
        } else {
            break;
        }
    }
    // Accidentals can carry a note over the octave's edge: in octave 4, "c-" is semitone -1, which
    // becomes semitone 11 of octave 3, the byte 0x2B.
    while (semitone < 0)
        semitone += 12, --octave;
    while (semitone > 11)
        semitone -= 12, ++octave;
    // The range is checked only here, after the carry. The "o", "<" and ">" commands may leave the
    // octave out of range as long as no note ends up there.
    if (octave < 1 || octave > 8)
        fail(reader.line(), "a note outside octaves 1-8");
    return static_cast<uint8_t>((octave - 1) << 4 | semitone);
}

uint8_t byte_of(int value, int line)
{
    // Takes signed and unsigned operands alike: -1 and 255 both become 0xFF.
    if (value < -128 || value > 255)
        fail(line, "a value outside a byte");
    return static_cast<uint8_t>(value);
}

// "\b", "\sp", "\V40", "\vs20", "\lh": the YM2608 rhythm commands.
void rhythm_command(Reader& reader, PartWriter& part, PartState& state)
{
    char c = reader.next();
    auto instrument = [&](char name) {
        // strchr also finds the string's closing NUL, so the end of the line has to be ruled out
        // before the search.
        const char* found = name == '\0' ? nullptr : std::strchr(rhythm_names, name);
        if (found == nullptr)
            fail(reader.line(), "a rhythm command without its instrument");
        return static_cast<int>(found - rhythm_names);
    };
    if (c == 'V') {
        flush(part, state);
        part.command({0xE8, byte_of(reader.number(), reader.line())});
    } else if (c == 'v') {
        flush(part, state);
        // The instrument goes in the top three bits, counted from 1, and the level in the low
        // five: "\vs20" is 2 << 5 | 20 = 0x54.
        int index = instrument(reader.next()) + 1;
        part.command({0xEA, static_cast<uint8_t>(index << 5 | (reader.number() & 0x1F))});
    } else if (c == 'l' || c == 'm' || c == 'r') {
        flush(part, state);
        int index = instrument(reader.next()) + 1;
        // Bit 1 is left and bit 0 right, with both for the middle: "\lh" is 4 << 5 | 2 = 0x82.
        int pan = c == 'l' ? 2 : c == 'r' ? 1 : 3;
        part.command({0xE9, static_cast<uint8_t>(index << 5 | pan)});
    } else {
        // Shots in a row go out as one key write; each dump is a write of its own.
        int bit = 1 << instrument(c);
        if (reader.take('p')) {
            flush(part, state);
            part.command({0xEB, static_cast<uint8_t>(rhythm_dump | bit)});
            return;
        }
        // Only the first shot of a run writes out the held note. Flushing at every shot would
        // split the run into separate key writes.
        if (!state.shots_pending)
            flush(part, state);
        state.shots |= static_cast<uint8_t>(bit);
        state.shots_pending = true;
    }
}

void read_part(const Line& line, size_t start, int part_index, Song& song, PartState& state,
               const std::vector<PatternWriter>& patterns, std::set<int>& voices_used)
{
    // Indexes below `part_count` are the parts A-K; those from there on are the 8-channel parts.
    PartWriter& part = part_index < part_count ? song.parts[static_cast<size_t>(part_index)]
                                               : song.mixer_parts[static_cast<size_t>(part_index - part_count)];
    Reader reader(line, start);
    // Notes and rests are held back, because what follows may still lengthen them. Octave and
    // length commands change only the state and write nothing, so they do not break a tie:
    // "c4&l8c" is one note of 24 + 12 ticks.
    while (!reader.done()) {
        char c = reader.next();
        if (c >= 'a' && c <= 'g') {
            uint8_t note = note_byte(reader, c, state.octave);
            int ticks = reader.length(state.length);
            // Only "&" between equal pitches joins notes. After "&&" the two stay separate with a
            // slur written between them, even at one pitch.
            if (state.pending && !state.pending_rest && state.tie == 1 && state.pending_note == note) {
                state.pending_ticks += ticks;
                state.tie = 0;
                continue;
            }
            flush(part, state);
            state.pending = true;
            state.pending_rest = false;
            state.pending_note = note;
            state.pending_ticks = ticks;
        } else if (c == 'r') {
            int ticks = reader.length(state.length);
            // Rests in a row become one: "r4r8" is a single rest of 36 ticks.
            if (state.pending && state.pending_rest && state.tie == 0) {
                state.pending_ticks += ticks;
                continue;
            }
            flush(part, state);
            state.pending = true;
            state.pending_rest = true;
            state.pending_ticks = ticks;
        } else if (c == '&') {
            if (!state.pending || state.pending_rest)
                fail(line.number, "a tie after no note");
            state.tie = reader.take('&') ? 2 : 1;
        } else if (c == 'o') {
            state.octave = reader.number();
        } else if (c == '>') {
            ++state.octave;
        } else if (c == '<') {
            --state.octave;
        } else if (c == 'l') {
            state.length = reader.length(state.length);
        } else if (c == 'R' && part_index == part_k) {
            flush(part, state);
            int number = reader.number();
            // The patterns have to be complete before the parts are read, as both this check and
            // the tick count rely on them.
            if (number < 0 || static_cast<size_t>(number) >= patterns.size())
                fail(line.number, "an undefined pattern");
            part.pattern(number, patterns[static_cast<size_t>(number)].ticks());
        } else if (c == '\\') {
            rhythm_command(reader, part, state);
        } else {
            // Everything below writes to the part at once, so the held note goes first. This also
            // keeps notes from being joined across a loop mark.
            flush(part, state);
            switch (c) {
            case 'v': {
                int value = reader.number();
                if (value < 0 || value > 16)
                    fail(line.number, "v takes 0-16");
                // The same "v8" becomes 106 on an FM part, 128 on a PCM part and stays 8 on an SSG
                // part. On the PCM parts 16 * 16 would overflow the byte, so "v16" is held at 255.
                if (is_fm(part_index))
                    value = fm_volumes[value];
                if (part_index >= part_j && part_index != part_k)  // the PCM parts
                    value = std::min(value * 16, 255);
                part.command({0xFD, static_cast<uint8_t>(value)});
                break;
            }
            case 'V':
                part.command({0xFD, byte_of(reader.number(), line.number)});
                break;
            case '@': {
                int number = reader.number();
                // Only FM parts pick from the song's voices with "@"; a number used elsewhere must
                // not pull a voice into the song.
                if (is_fm(part_index))
                    voices_used.insert(number);
                part.command({0xFF, byte_of(number, line.number)});
                break;
            }
            case 'q':
                part.command({0xFE, byte_of(reader.number(), line.number)});
                break;
            case 't':
                // "t" and "T" share the command byte; the 0xFF in between marks the operand as the
                // "t" kind.
                part.command({0xFC, 0xFF, byte_of(reader.number(), line.number)});
                break;
            case 'T':
                part.command({0xFC, byte_of(reader.number(), line.number)});
                break;
            case 'p':
                part.command({0xEC, byte_of(reader.number(), line.number)});
                break;
            case 'w':
                part.command({0xEE, byte_of(reader.number(), line.number)});
                break;
            case 'P': {
                int mix = reader.number();
                if (mix < 0 || mix > 3)
                    fail(line.number, "P takes 0-3");
                part.command({0xED, noise_mixes[mix]});
                break;
            }
            case 'D': {
                int detune = reader.number();
                // Sixteen bits, low byte first: -2 goes out as 0xFE, 0xFF.
                part.command({0xFA, static_cast<uint8_t>(detune), static_cast<uint8_t>(detune >> 8)});
                break;
            }
            case 'M': {
                std::vector<int> values = reader.numbers();
                if (values.size() != 4)
                    fail(line.number, "M takes delay, speed, step, time");
                part.command({0xF2, byte_of(values[0], line.number), byte_of(values[1], line.number),
                              byte_of(values[2], line.number), byte_of(values[3], line.number)});
                break;
            }
            case '*':
                part.command({0xF1, byte_of(reader.number(), line.number)});
                break;
            case 'E': {
                std::vector<int> values = reader.numbers();
                // The number of values picks the command: four give the 0xF0 envelope, six the
                // 0xCD one. In the six-value form a release rate of 7 and a sustain level of 2
                // pack to 0x27.
                if (values.size() == 4) {
                    part.command({0xF0, byte_of(values[0], line.number), byte_of(values[1], line.number),
                                  byte_of(values[2], line.number), byte_of(values[3], line.number)});
                } else if (values.size() == 6) {
                    // Attack, decay, sustain rates; release rate and sustain level share a byte.
                    part.command({0xCD, byte_of(values[0], line.number), byte_of(values[1], line.number),
                                  byte_of(values[2], line.number),
                                  static_cast<uint8_t>((values[3] & 0x0F) | (values[4] & 0x0F) << 4),
                                  byte_of(values[5], line.number)});
                } else {
                    fail(line.number, "E takes four or six values");
                }
                break;
            }
            case 'L':
                part.loop_point();
                break;
            case '[':
                part.loop_start();
                break;
            case ':':
                part.loop_exit();
                break;
            case ']':
                // The repeat count is required: a "]" without a number fails.
                part.loop_end(reader.number());
                break;
            default:
                fail(line.number, std::string("a command this text does not know: ") + c);
            }
        }
    }
}

// A pattern line: "@n" picks the drums, "c" strikes them, rests after a hit lengthen it (the SSG
// drums are not cut by a rest), and rhythm commands go between.
void read_pattern(const Line& line, size_t start, PatternWriter& pattern, int& length)
{
    Reader reader(line, start);
    // The drums are forgotten at the end of a line, so each line that strikes has to name them
    // with "@" first. `length` belongs to the caller and carries on to the pattern's next line.
    int drums = 0;
    bool pending_hit = false, pending_rest = false;
    int pending_drums = 0, pending_ticks = 0;
    uint8_t shots = 0;
    auto flush_pattern = [&] {
        // Shots go out ahead of a held hit or rest. In practice only one of the two is waiting, as
        // the first shot of a run writes out what was held before it.
        if (shots != 0)
            pattern.command({0xEB, shots});
        shots = 0;
        if (pending_hit)
            pattern.hit(pending_drums, pending_ticks);
        if (pending_rest)
            pattern.rest(pending_ticks);
        pending_hit = pending_rest = false;
    };
    while (!reader.done()) {
        char c = reader.next();
        if (c == '@') {
            drums = reader.number();
        } else if (c == 'c') {
            if (drums == 0)
                fail(line.number, "a hit before its drums are named");
            int ticks = reader.length(length);
            flush_pattern();
            pending_hit = true;
            pending_drums = drums;
            pending_ticks = ticks;
        } else if (c == 'r') {
            int ticks = reader.length(length);
            // A rest behind shots cannot lengthen the hit before them, since that hit is already
            // written. "@1c8r8" is one hit of 24 ticks, but "@1c8\br8" is a hit of 12, the shot
            // and a rest of 12.
            if (shots != 0)
                flush_pattern();
            if (pending_hit || pending_rest) {
                pending_ticks += ticks;
            } else {
                pending_rest = true;
                pending_ticks = ticks;
            }
        } else if (c == 'l') {
            length = reader.length(length);
        } else if (c == '\\') {
            char name = reader.next();
            const char* found = std::strchr(rhythm_names, name);
            if (name == '\0' || found == nullptr)
                fail(line.number, "a rhythm shot this text does not know");
            if (shots == 0)
                flush_pattern();
            shots |= static_cast<uint8_t>(1 << (found - rhythm_names));
        } else {
            fail(line.number, std::string("a pattern command this text does not know: ") + c);
        }
    }
    // Nothing is held over to the next line, so a rest that opens a line is written as a rest and
    // does not lengthen the last hit.
    flush_pattern();
}

// A part's index: A-K in header order, then the 8-channel parts by their place in `mixer_letters`.
int part_of_letter(char c, const std::string& mixer_letters)
{
    // A-K come first, so a mixer letter in that range would never be reached. Letters beyond the
    // eighth name no part and give -1, like unknown ones.
    if (c >= 'A' && c <= 'K')
        return c - 'A';
    size_t mixer = mixer_letters.find(c);
    if (mixer != std::string::npos && mixer < static_cast<size_t>(mixer_part_count))
        return part_count + static_cast<int>(mixer);
    return -1;
}

// Gathers numbers over as many lines as the voice needs and leaves `index` on the last line used,
// so the caller's loop goes on after the voice. Lines marked as comments are read too, because
// operator values are usually indented; within a voice each line may hold numbers only.
Voice read_voice(const std::vector<Line>& lines, size_t& index)
{
    // "@n AL FB" and then per operator: AR DR SR RR SL TL KS ML DT AMS.
    std::vector<int> values;
    int first_line = lines[index].number;
    // The first line starts at 1 to step over the "@", the following ones at 0. Lines are read
    // whole, so the count can pass 43, which fails below.
    for (size_t start = 1;; start = 0) {
        Reader reader(lines[index], start);
        while (!reader.done())
            values.push_back(reader.number());
        if (values.size() >= 43 || index + 1 >= lines.size())
            break;
        ++index;
    }
    if (values.size() != 43)
        fail(first_line, "a voice takes its number, AL, FB and 4 x 10 operator values");
    Voice voice;
    voice.number = values[0];
    int algorithm = values[1], feedback = values[2];
    constexpr int register_order[4] = {0, 2, 1, 3};  // operators 1, 3, 2, 4 in the register groups
    for (int slot = 0; slot < 4; ++slot) {
        // Slot 1 takes operator 3, whose ten values start at 3 + 10 * 2 = 23.
        const int* op = &values[static_cast<size_t>(3 + 10 * register_order[slot])];
        int ar = op[0], dr = op[1], sr = op[2], rr = op[3], sl = op[4], tl = op[5], ks = op[6], ml = op[7], dt = op[8],
            ams = op[9];
        // The fields are combined without masking, so each value has to fit its own bits: DT 3 and
        // ML 1 give 0x31.
        voice.registers[static_cast<size_t>(0 + slot)] = static_cast<uint8_t>(dt << 4 | ml);
        voice.registers[static_cast<size_t>(4 + slot)] = static_cast<uint8_t>(tl);
        voice.registers[static_cast<size_t>(8 + slot)] = static_cast<uint8_t>(ks << 6 | ar);
        voice.registers[static_cast<size_t>(12 + slot)] = static_cast<uint8_t>(ams << 7 | dr);
        voice.registers[static_cast<size_t>(16 + slot)] = static_cast<uint8_t>(sr);
        voice.registers[static_cast<size_t>(20 + slot)] = static_cast<uint8_t>(sl << 4 | rr);
    }
    // Feedback 5 with algorithm 4 gives 5 << 3 | 4 = 0x2C.
    voice.registers[24] = static_cast<uint8_t>(feedback << 3 | algorithm);
    return voice;
}

}  // namespace

// Works in three steps: cut the text into lines, sort the lines by what they define, then compile
// the patterns and after them the parts. Because of the sorting, voices and patterns may stand
// after the parts that use them.
Song read_song_text(const std::string& text, const std::string& mixer_letters)
{
    std::vector<Line> lines;
    std::istringstream stream(text);
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        // Empty lines are counted too, so that error messages give the line's place in the text.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Definition lines keep their ";", as it may belong to a title or memo.
        if (line[0] != '#')
            line = line.substr(0, line.find(';'));
        // A line holding nothing but a ";" comment is empty by now. line[0] is then the string's
        // NUL, so it is not marked as a comment, but it names no part and has no effect.
        lines.push_back({number, line, line[0] == ' ' || line[0] == '\t'});
    }

    Song song;
    song.embed_voices = false;
    std::map<int, Voice> voices;
    // These point into `lines`, which must not grow or move from here on.
    std::vector<std::pair<const Line*, size_t>> part_lines[part_count + mixer_part_count];
    std::map<int, std::vector<std::pair<const Line*, size_t>>> pattern_lines;
    for (size_t index = 0; index < lines.size(); ++index) {
        const Line& line = lines[index];
        if (line.comment)
            continue;
        size_t blank = line.text.find_first_of(" \t");
        std::string head = line.text.substr(0, blank);
        size_t text_start = blank == std::string::npos ? blank : line.text.find_first_not_of(" \t", blank);
        std::string rest = text_start == std::string::npos ? "" : line.text.substr(text_start);
        if (head[0] == '#') {
            if (head == "#Title") {
                song.title = rest;
            } else if (head == "#Composer") {
                song.composer = rest;
            } else if (head == "#Arranger") {
                song.arranger = rest;
            } else if (head == "#Memo") {
                song.memos.push_back(rest);
            } else if (head == "#PCMFile") {
                song.pcm_file = rest;
            } else if (head == "#Option") {
                if (rest != "/V" && rest != "/v")
                    fail(line.number, "the only option this text takes is /V");
                song.embed_voices = true;
            } else {
                fail(line.number, "a definition this text does not know: " + head);
            }
        } else if (head[0] == '@') {
            Voice voice = read_voice(lines, index);
            // A voice defined twice keeps its last definition.
            voices[voice.number] = voice;
        } else if (head[0] == 'R' && head.size() > 1 && std::isdigit(static_cast<unsigned char>(head[1]))) {
            // "R" counts as a pattern line only with a digit behind it; otherwise it is looked up
            // as a part letter. Lines with the same number add to one pattern in text order.
            pattern_lines[std::stoi(head.substr(1))].push_back({&line, blank});
        } else {
            // A line headed "GH" is queued for both parts and compiled once for each, with that
            // part's own octave and length.
            for (char letter : head) {
                int part = part_of_letter(letter, mixer_letters);
                if (part < 0)
                    fail(line.number, "a part this text does not know: " + head);
                part_lines[part].push_back({&line, blank});
            }
        }
    }

    for (const auto& [pattern_number, pieces] : pattern_lines) {
        // The map runs in ascending order, so the numbers have to be 0, 1, 2 and so on without a
        // gap; the text may give them in another order.
        if (pattern_number != static_cast<int>(song.patterns.size()))
            fail(pieces[0].first->number, "patterns out of order");
        PatternWriter pattern;
        int length = default_length;
        for (const auto& [line, start] : pieces)
            read_pattern(*line, start, pattern, length);
        song.patterns.push_back(pattern);
    }
    std::set<int> voices_used;
    for (int part = 0; part < part_count + mixer_part_count; ++part) {
        // One state for all of a part's lines lets a tie or a run of rests reach over a line end.
        PartState state;
        for (const auto& [line, start] : part_lines[part])
            read_part(*line, start, part, song, state, song.patterns, voices_used);
        // The last note or rest is still held when the lines run out, and would be lost without
        // this.
        flush(part < part_count ? song.parts[static_cast<size_t>(part)]
                                : song.mixer_parts[static_cast<size_t>(part - part_count)],
              state);
    }
    // The set gives each used voice once, in ascending order. Voices that are defined but not used
    // stay out of the song, and a used number with no definition is passed over without an error.
    for (int used : voices_used) {
        auto found = voices.find(used);
        if (found != voices.end())
            song.voices.push_back(found->second);
    }
    return song;
}

}  // namespace m_song_writer
