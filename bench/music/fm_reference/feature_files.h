// One VGM per feature of the OPN family, for comparing our chips with the reference: each second
// of a file is one setting of the feature, struck at the second's start and released before its end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FeatureFile {
    std::string name;       // file name without extension
    std::vector<uint8_t> vgm;
    int seconds = 0;        // length, whole seconds
};

std::vector<FeatureFile> feature_files();
