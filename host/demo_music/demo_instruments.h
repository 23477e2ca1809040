// The demo tunes' instruments, generated: pulse and triangle waves, a saw bass and three drums.
#pragma once
#include <vector>

#include "host/demo_music/module_writer.h"

// Samples 1..7: 1 square lead, 2 narrow pulse lead, 3 triangle chords, 4 saw bass,
// 5 kick, 6 snare, 7 hi-hat.
std::vector<ModuleSample> demo_instruments();
