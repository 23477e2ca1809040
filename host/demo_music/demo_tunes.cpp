// The tunes in the notation of tune_notation.h: melody, chords, bass and drums per pattern.
#include "host/demo_music/demo_tunes.h"

#include <stdexcept>

#include "host/demo_music/demo_instruments.h"
#include "host/demo_music/tune_notation.h"

namespace {

constexpr int square_lead = 1;
constexpr int pulse_lead = 2;
constexpr int triangle_chords = 3;
constexpr int saw_bass = 4;
constexpr int effect_position_jump = 0xB;
constexpr int effect_set_speed = 0xF;
constexpr int melody_channel = 0;
constexpr int chord_channel = 1;
constexpr int bass_channel = 2;
constexpr int drum_channel = 3;

struct PatternText {
    const char* melody;
    const char* chords;
    const char* bass;
    const char* drums;
};

ModulePattern pattern_from(const PatternText& text, int lead)
{
    ModulePattern pattern;
    bool written = write_channel(pattern, melody_channel, lead, text.melody) &&
                   write_channel(pattern, chord_channel, triangle_chords, text.chords) &&
                   write_channel(pattern, bass_channel, saw_bass, text.bass) &&
                   write_channel(pattern, drum_channel, 0, text.drums);
    if (!written)
        throw std::runtime_error("a demo tune holds a token the notation does not know");
    return pattern;
}

// The speed on the first row of a pattern (the drum channel's effect column).
void set_speed(ModulePattern& pattern, int speed)
{
    pattern.cells[0][drum_channel].effect = effect_set_speed;
    pattern.cells[0][drum_channel].parameter = speed;
}

// After the last row, go on at order `order`: the loop that closes a subsong.
void jump_after(ModulePattern& pattern, int order)
{
    pattern.cells[module_rows - 1][chord_channel].effect = effect_position_jump;
    pattern.cells[module_rows - 1][chord_channel].parameter = order;
}

// clang-format off
const PatternText morning[] = {
    {"E-3 . D-3 C-3 D-3 . E-3 . | C-3 . . . A-2 . . . | F-2 . A-2 . C-3 . D-3 C-3 | B-2 . . . G-2 . . .",
     "C-2:47 ~ ~ ~ A-1:37 ~ ~ ~ F-1:47 ~ ~ ~ G-1:47 ~ ~ ~",
     "C-1 . G-1 . A-1 . E-1 . F-1 . C-1 . G-1 . D-1 .",
     "k h s h k h s h k h s h k k s h"},
    {"E-3 . F-3 . G-3 . E-3 . | A-3 . G-3 . E-3 . C-3 . | D-3 . E-3 . F-3 . A-3 . | G-3 . F-3 . D-3 . B-2 .",
     "C-2:47 ~ ~ ~ A-1:37 ~ ~ ~ F-1:47 ~ ~ ~ G-1:47 ~ ~ ~",
     "C-1 . G-1 . A-1 . E-1 . F-1 . C-1 . G-1 . D-1 .",
     "k h s h k h s h k h s h k k s s"},
    {"C-3 . E-3 G-3 C-3 . . . | A-2 . C-3 E-3 A-2 . . . | F-2 . A-2 C-3 D-3 . C-3 . | B-2 . D-3 . G-3 . ^ .",
     "C-2:47 ~ ~ ~ A-1:37 ~ ~ ~ F-1:47 ~ ~ ~ G-1:47 ~ ~ ~",
     "C-1 C-1 G-1 . A-1 A-1 E-1 . F-1 F-1 C-1 . G-1 G-1 D-1 .",
     "k h s h k h s h k h s h k s s s"},
};
// clang-format on

// clang-format off
const PatternText forest[] = {
    {"A-2 . . . C-3 . B-2 . | A-2 . . . . . E-2 . | F-2 . A-2 . C-3 . . . | B-2 . . . G-2 . . .",
     "A-1:37 ~ ~ ~ F-1:47 ~ ~ ~ C-2:47 ~ ~ ~ G-1:47 ~ ~ ~",
     "A-1 . E-1 . F-1 . C-1 . C-1 . G-1 . G-1 . D-1 .",
     "k . h . s . h . k . h . s . h h"},
    {"E-3 . D-3 . C-3 . B-2 . | A-2 . . . D-3 . . . | E-3 . . . G#2 . B-2 . | A-2 . . . . . ^ .",
     "A-1:37 ~ ~ ~ D-2:37 ~ ~ ~ E-1:47 ~ ~ ~ A-1:37 ~ ~ ~",
     "A-1 . E-1 . D-1 . A-1 . E-1 . B-1 . A-1 . E-1 .",
     "k . h . s . h . k . h . s . s h"},
};
// clang-format on

// clang-format off
const PatternText battle[] = {
    {"E-3 . E-3 D-3 E-3 . G-3 . | F#3 . E-3 . D-3 . B-2 . | C-3 . C-3 B-2 C-3 . E-3 . | D-3 . C-3 . B-2 . A-2 .",
     "E-1:37 ~ ~ ~ D-1:47 ~ ~ ~ C-2:47 ~ ~ ~ B-1:47 ~ ~ ~",
     "E-1 E-1 B-1 E-1 D-1 D-1 A-1 D-1 C-1 C-1 G-1 C-1 B-1 B-1 F#1 B-1",
     "k h s h k k s h k h s h k k s s k h s h k k s h k h s h k s s s"},
    {"E-3 G-3 B-3 G-3 E-3 G-3 B-3 G-3 | D-3 F#3 A-3 F#3 D-3 F#3 A-3 F#3 | C-3 E-3 G-3 E-3 C-3 E-3 G-3 E-3 | "
     "B-2 D#3 F#3 D#3 B-2 D#3 F#3 ^",
     "E-1:37 ~ ~ ~ D-1:47 ~ ~ ~ C-2:47 ~ ~ ~ B-1:47 ~ ~ ~",
     "E-1 E-1 B-1 E-1 D-1 D-1 A-1 D-1 C-1 C-1 G-1 C-1 B-1 B-1 F#1 B-1",
     "k h s h k k s h k h s h k k s s k h s h k k s h k h s h s s s s"},
};
// clang-format on

ModuleSong song_of(const char* title, const PatternText* texts, int count, int speed, int lead)
{
    ModuleSong song;
    song.title = title;
    song.samples = demo_instruments();
    for (int index = 0; index < count; ++index) {
        song.patterns.push_back(pattern_from(texts[index], lead));
        song.orders.push_back(index);
    }
    set_speed(song.patterns.front(), speed);
    return song;
}

}  // namespace

ModuleSong morning_tune()
{
    return song_of("Morning Road", morning, 3, 6, square_lead);
}
ModuleSong forest_tune()
{
    return song_of("Forest Path", forest, 2, 8, square_lead);
}
ModuleSong battle_tune()
{
    return song_of("Iron Gate", battle, 2, 4, pulse_lead);
}
ModuleSong harbour_tune()
{
    return song_of("Evening Harbour", forest, 2, 11, pulse_lead);
}

ModuleSong suite_of_three()
{
    ModuleSong song;
    song.title = "Suite of Three";
    song.samples = demo_instruments();
    // Each subsong loops over its own orders, so none reaches the next one.
    struct Part {
        const PatternText* texts;
        int count;
        int speed;
        int lead;
    };
    const Part parts[] = {{morning, 2, 6, square_lead}, {forest, 2, 8, square_lead}, {battle, 1, 4, pulse_lead}};
    for (const Part& part : parts) {
        int first_order = static_cast<int>(song.orders.size());
        for (int index = 0; index < part.count; ++index) {
            song.patterns.push_back(pattern_from(part.texts[index], part.lead));
            song.orders.push_back(static_cast<int>(song.patterns.size()) - 1);
        }
        set_speed(song.patterns[first_order], part.speed);
        jump_after(song.patterns.back(), first_order);
    }
    return song;
}
