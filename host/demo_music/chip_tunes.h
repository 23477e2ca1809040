// Two short tunes written as chip register logs: one for the PSG of the VGM format, one for an OPL2.
#pragma once
#include <cstdint>
#include <vector>

// A looping three-voice tune for the SN76489 PSG, as a VGM file.
std::vector<uint8_t> psg_tune_bytes();
// A short OPL2 tune as a raw register capture ("RAWADATA" layout).
std::vector<uint8_t> opl_tune_bytes();
