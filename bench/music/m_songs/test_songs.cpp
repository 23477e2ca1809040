// Facts the timing rests on, from the driver's published source and our chips (docs/m-song-writer.md):
// one tick is one overflow of timer B, which overflows every 16 x (256 - T) samples of the chip
// (clock / 144 on the YM2608); "t n" sets T = 256 - 4396 / n, one less when the remainder is 128 or
// more; a new T takes effect at the reload after the tick that set it.
#include "bench/music/m_songs/test_songs.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double chip_clock = 7987200;
constexpr double clocks_per_sample = 144;
constexpr int timer_b_samples_per_count = 16;
constexpr int tempo_dividend = 0x112C;
constexpr double ssg_clock = chip_clock / 4;  // tones sound at ssg_clock / (16 x period)
constexpr int fm_numbers[12] = {0x26A, 0x28F, 0x2B6, 0x2DF, 0x30B, 0x339, 0x36A, 0x39E, 0x3D5, 0x410, 0x44E, 0x48F};
constexpr int ssg_periods[12] = {0xEE8, 0xE12, 0xD48, 0xC89, 0xBD5, 0xB2B, 0xA8A, 0x9F3, 0x964, 0x8DD, 0x85E, 0x7E6};

double fm_hertz(int octave, int semitone)
{
    int block = octave - 1;
    return fm_numbers[semitone] * std::ldexp(chip_clock / clocks_per_sample, block - 1) / (1 << 20);
}

double ssg_hertz(int octave, int semitone)
{
    int shift = octave - 1;
    int period = ssg_periods[semitone] >> shift;
    if (shift > 0 && (ssg_periods[semitone] >> (shift - 1) & 1) != 0)
        ++period;
    return ssg_clock / (16.0 * period);
}

int timer_b_of_tempo(int tempo)
{
    int value = 256 - tempo_dividend / tempo;
    if (tempo_dividend % tempo >= 128)
        --value;
    return value;
}

double tick_seconds(int timer_b)
{
    return timer_b_samples_per_count * (256 - timer_b) * clocks_per_sample / chip_clock;
}

// A sine voice: algorithm 7 with operator 4 alone sounding, instant attack, quick release.
constexpr const char* sine_voice = "@1 7 0\r\n"
                                   " 31 0 0 15 0 127 0 1 0 0\r\n"
                                   " 31 0 0 15 0 127 0 1 0 0\r\n"
                                   " 31 0 0 15 0 127 0 1 0 0\r\n"
                                   " 31 0 0 15 0   0 0 1 0 0\r\n";

// One part's events as the song text has them, with the tick clock of the driver behind them.
class Builder {
public:
    Builder(char part, const std::string& head) : part_(part), ssg_(part >= 'G' && part <= 'I') { line_ = head; }

    void timer(int value)
    {
        line_ += " T" + std::to_string(value);
        pending_timer_ = value;
    }
    void tempo(int value)
    {
        line_ += " t" + std::to_string(value);
        pending_timer_ = timer_b_of_tempo(value);
    }
    void note(int octave, int semitone, int ticks, int rest_ticks)
    {
        static const char* names[12] = {"c", "c+", "d", "d+", "e", "f", "f+", "g", "g+", "a", "a+", "b"};
        line_ += " o" + std::to_string(octave) + names[semitone] + "%" + std::to_string(ticks) + " r%" +
                 std::to_string(rest_ticks);
        ExpectedNote expected;
        expected.onset_seconds = now_;
        advance(ticks);
        expected.seconds = now_ - expected.onset_seconds;
        advance(rest_ticks);
        expected.hertz = ssg_ ? ssg_hertz(octave, semitone) : fm_hertz(octave, semitone);
        expected.ssg = ssg_;
        expected.name = "o" + std::to_string(octave) + " " + names[semitone];
        notes_.push_back(expected);
    }
    // The notes from `first` on played `times` in all: a local loop in the text.
    void repeat(size_t first, int times, const std::string& body)
    {
        line_ += " [" + body + "]" + std::to_string(times);
        std::vector<ExpectedNote> once(notes_.begin() + static_cast<long>(first), notes_.end());
        double start = once.empty() ? now_ : once.front().onset_seconds;
        double length = now_ - start;
        for (int pass = 1; pass < times; ++pass)
            for (ExpectedNote note : once) {
                note.onset_seconds += length * pass;
                notes_.push_back(note);
            }
        now_ = start + length * times;
    }
    std::string text() const { return std::string(1, part_) + "\t" + line_ + "\r\n"; }
    const std::vector<ExpectedNote>& notes() const { return notes_; }
    size_t count() const { return notes_.size(); }
    // Takes the text written since `mark` out again, for a loop body (see repeat).
    std::string take_since(size_t mark)
    {
        std::string body = line_.substr(mark);
        line_.resize(mark);
        return body;
    }
    size_t mark() const { return line_.size(); }

private:
    void advance(int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick) {
            now_ += tick_seconds(timer_b_);
            // The value written during this tick is loaded at the overflow that ends it.
            timer_b_ = pending_timer_;
        }
    }

    char part_;
    bool ssg_;
    std::string line_;
    int timer_b_ = 200;
    int pending_timer_ = 200;
    double now_ = 0;
    std::vector<ExpectedNote> notes_;
};

TestSong song_of(const std::string& name, const std::string& heads, const Builder& part)
{
    return {name, heads + part.text(), part.notes()};
}

}  // namespace

std::vector<TestSong> test_songs()
{
    std::vector<TestSong> songs;
    const std::string fm_head = std::string("#Option\t/V\r\n") + sine_voice;

    // FM by timer B directly: a sine across seven octaves, a tempo change between notes.
    Builder fm('A', "@1 V127");
    fm.timer(200);
    const int fm_notes[][2] = {{2, 9}, {3, 0}, {3, 4}, {4, 9}, {5, 1}, {5, 7}, {6, 7}, {7, 2}, {4, 10}, {3, 11}};
    for (const auto& [octave, semitone] : fm_notes)
        fm.note(octave, semitone, 20, 8);
    fm.timer(180);
    for (const auto& [octave, semitone] : fm_notes)
        fm.note(octave, semitone, 14, 6);
    songs.push_back(song_of("FMTIMER", fm_head, fm));

    // FM by the 48-tick tempo, changed twice, with a local loop.
    Builder tempo('A', "@1 V127");
    tempo.tempo(100);
    tempo.note(4, 0, 24, 12);
    tempo.note(4, 4, 12, 12);
    size_t first = tempo.count();
    size_t mark = tempo.mark();
    tempo.note(4, 7, 18, 6);
    tempo.note(5, 0, 12, 12);
    tempo.repeat(first, 3, tempo.take_since(mark));
    tempo.tempo(150);
    tempo.note(4, 9, 24, 12);
    tempo.note(3, 5, 36, 12);
    tempo.tempo(37);
    tempo.note(5, 2, 12, 6);
    tempo.note(4, 2, 12, 6);
    songs.push_back(song_of("FMTEMPO", fm_head, tempo));

    // The SSG's three channels one after another, square tones at a steady volume.
    for (char part : {'G', 'H', 'I'}) {
        Builder ssg(part, "V15");
        if (part == 'G') {
            ssg.timer(190);
        } else {
            ssg.tempo(part == 'H' ? 90 : 140);
        }
        const int ssg_notes[][2] = {{2, 9}, {3, 2}, {3, 9}, {4, 0}, {4, 9}, {5, 4}, {5, 11}, {6, 7}, {7, 0}};
        for (const auto& [octave, semitone] : ssg_notes)
            ssg.note(octave, semitone, 18, 8);
        songs.push_back(song_of(std::string("SSG") + part, "", ssg));
    }

    // Every FM and SSG part at once for the figures: a looping chord progression in eighths.
    std::string all = fm_head + "A\tt120\r\n";
    const char* chords[] = {"c", "a", "f", "g"};
    const char parts[] = "ABCDEFGHI";
    for (int index = 0; index < 9; ++index) {
        std::string line = std::string(1, parts[index]) + "\t" + (index < 6 ? "@1 v12 " : "v11 ") + "L o" +
                           std::to_string(3 + index % 3) + " l8";
        for (const char* chord : chords)
            line += std::string(" [") + chord + " r " + chord + " >" + chord + "<]4";
        all += line + "\r\n";
    }
    songs.push_back({"ALLPARTS", all, {}});
    return songs;
}
