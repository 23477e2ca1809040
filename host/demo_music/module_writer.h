// A four-channel tracker module built in memory and written in the classic 31-sample format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int module_channels = 4;
constexpr int module_rows = 64;
constexpr int module_sample_slots = 31;

struct ModuleCell {
    int note = -1;   // semitones from C of octave 1 (0..35), -1: none
    int sample = 0;  // 1..31, 0: none
    int effect = 0;  // effect letter's number (0x0 arpeggio ... 0xF speed)
    int parameter = 0;
};

struct ModulePattern {
    ModuleCell cells[module_rows][module_channels];
};

struct ModuleSample {
    std::string name;
    std::vector<int8_t> data;  // even length
    int volume = 64;
    int loop_start = 0;  // in bytes; loop_length 0: no loop
    int loop_length = 0;
};

struct ModuleSong {
    std::string title;
    std::vector<ModuleSample> samples;  // at most 31
    std::vector<ModulePattern> patterns;
    std::vector<int> orders;
};

// The module's bytes; empty when it does not fit the format.
std::vector<uint8_t> module_bytes(const ModuleSong& song);
