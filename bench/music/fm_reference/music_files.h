// Music-like files for the reference comparison: the register writes a music driver makes, tick
// by tick, each tick's writes one after another. Each part alone, all of them mixed, a ten-minute
// file that loops, the rhythm with our drum image, and the mixes that stress the chip's output:
// FM beside SSG, six loud FM channels, the composite-sine mode.
#pragma once
#include <vector>

#include "bench/music/fm_reference/feature_files.h"

// A driver's writes come this far apart (44100ths of a second), as a program on the machine
// spaces them; its ticks come every tick_samples.
constexpr uint64_t driver_write_samples = 1;
constexpr uint64_t tick_samples = 882;  // 20 ms: 50 ticks a second

std::vector<FeatureFile> music_files();
