// One VGM per feature of the OPN family, for comparing our chips with the reference: each second
// of a file is one setting of the feature, struck at the second's start and released before its end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The seconds start this long after the file's start (44100ths of a second): each setting is
// written in the quiet before its second.
constexpr uint64_t feature_lead_in_samples = 4410;
constexpr double feature_lead_in_seconds = feature_lead_in_samples / 44100.0;

// The reference takes SSG writes made in its first 17 SSG ticks (3 of these samples) only at
// the 17th; our chip takes them when they are made. The files write the SSG after that.
constexpr uint64_t reference_start_up_samples = 4;

struct FeatureFile {
    std::string name;  // file name without extension
    std::vector<uint8_t> vgm;
    int seconds = 0;  // length, whole seconds after the lead-in
};

std::vector<FeatureFile> feature_files();
