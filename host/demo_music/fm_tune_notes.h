// The notes both FM tunes share: an A minor theme of eight bars in eighths, with its bass and chords.
#pragma once
#include <cmath>

namespace fm_tune {

constexpr int steps = 64;  // eighths: eight bars of eight
constexpr int steps_per_bar = 8;
// MIDI note numbers; 0 holds the note before, -1 is a rest.
// clang-format off
constexpr int melody[steps] = {
    69, 0, 72, 0, 76, 0, 74, 72,   71, 0, 67, 0, 71, 72, 74, 0,
    76, 0, 0, 0, 74, 72, 71, 69,   67, 0, 69, 71, 72, 0, 0, -1,
    77, 0, 76, 74, 72, 0, 69, 0,   71, 72, 74, 0, 67, 0, 0, -1,
    76, 74, 72, 71, 69, 0, 72, 76, 81, 0, 0, 0, 76, 0, 0, -1,
};
// clang-format on
constexpr int bass_roots[steps / steps_per_bar] = {45, 43, 48, 43, 41, 43, 45, 40};
// clang-format off
constexpr int chords[steps / steps_per_bar][3] = {
    {57, 60, 64}, {55, 59, 62}, {55, 60, 64}, {55, 59, 62},
    {53, 57, 60}, {55, 59, 62}, {57, 60, 64}, {56, 59, 64},
};
// clang-format on
// The bass plays root, octave, root, fifth... over each bar.
constexpr int bass_pattern[steps_per_bar] = {0, 12, 0, 12, 7, 12, 0, 7};

inline double frequency_of(int midi_note)
{
    return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

}  // namespace fm_tune
