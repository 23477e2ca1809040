// The seed files of the music-render campaign: the demo music and small generated files of the
// other formats the driver plays, each with the header fields worth damaging.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "bench/music/damage.h"

// A number in a file's header: where it is and how it is stored. A pointer counts from `base`.
struct HeaderField {
    size_t offset = 0;
    int width = 1;
    bool big_endian = false;
    long base = -1;  // -1: not a pointer
};

struct CampaignSeed {
    std::string group;                   // what the campaign counts it under
    std::string played;                  // the file given to music-render
    std::string damaged;                 // the file that is damaged (the song or one of its companions)
    std::map<std::string, Bytes> files;  // everything put in the song's folder, undamaged
    std::vector<HeaderField> fields;     // of the damaged file
};

// The demo files from `demo_music_directory` and the generated ones, grouped by format.
std::vector<CampaignSeed> campaign_seeds(const std::string& demo_music_directory);
