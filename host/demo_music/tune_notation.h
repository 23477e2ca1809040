// A small text notation for the demo tunes: one line of tokens per channel and pattern.
#pragma once
#include <string>

#include "host/demo_music/module_writer.h"

// The tokens of `line` spread evenly over the 64 rows of `channel` in `pattern`
// (16, 32 or 64 tokens). A token is a note "C-2", "F#1" (optionally ":47" for an arpeggio
// of +4 and +7 semitones), "k", "s" or "h" (the drum samples), "~" (the arpeggio goes on),
// "^" (note cut) or "." (nothing). `sample` plays the notes; the drums use their own.
// Returns false on a token it does not know.
bool write_channel(ModulePattern& pattern, int channel, int sample, const std::string& line);

// Sample numbers of the demo instrument set (see demo_instruments).
constexpr int kick_sample = 5;
constexpr int snare_sample = 6;
constexpr int hat_sample = 7;
