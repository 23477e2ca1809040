// Two PC-9801-style tunes for the OPN family, written as the register logs such music is kept in.
#pragma once
#include <cstdint>
#include <vector>

// "Night Pass": three FM voices and the three SSG channels of a YM2203, as a looping VGM.
std::vector<uint8_t> opn_tune_vgm();
// "Lantern Festival": the YM2608's six FM voices, SSG, rhythm and an ADPCM-B sample uploaded
// through the chip's memory registers, as a looping S98.
std::vector<uint8_t> opna_tune_s98();
