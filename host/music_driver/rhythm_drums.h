// The drums the YM2608's rhythm section plays for a song: our own image, a user's 8 KB rhythm ROM
// dump, or a user's six WAV drum samples. They are looked for in one order: the setting
// PC98_RHYTHM_ROM (a dump, or a folder holding the samples), then the samples beside the song,
// then the samples beside the driver's programs.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "host/music_driver/drum_wav.h"
#include "host/music_driver/song_facts.h"
#include "host/opn/opn_chip.h"

// The samples' file names (any letter case), in the rhythm section's order: bass drum, snare,
// top cymbal, hi-hat, tom, rim shot.
constexpr std::array<const char*, 6> drum_sample_names = {"2608_BD.WAV", "2608_SD.WAV",  "2608_TOP.WAV",
                                                          "2608_HH.WAV", "2608_TOM.WAV", "2608_RIM.WAV"};

enum class RhythmDrumSource { our_own, rom_dump, samples };

struct RhythmDrums {
    RhythmDrumSource source = RhythmDrumSource::our_own;
    std::string path;          // the dump, or the folder the samples are in
    std::vector<uint8_t> rom;  // a dump: exactly the ROM's size
    // The samples by drum; one that is missing or damaged carries its problem, and our own drum
    // plays in its place.
    std::array<DrumWav, 6> samples;
    // One line when drums were found but some or all are not used (UTF-8); empty otherwise.
    std::string notice;
};

// Looks for the drums of the song at `song_path` (a host path).
RhythmDrums find_rhythm_drums(const std::string& song_path);

// Gives a YM2608 the drums (the YM2203 has no rhythm section).
void load_rhythm_drums(opn::Chip& chip, const RhythmDrums& drums);

// Which drums are in use, for a listener: "our own drums", "the rhythm ROM dump PATH", "the drum
// samples in FOLDER" (with ", our own tom and rim shot" for those that fell back).
std::string rhythm_drums_in_use(const RhythmDrums& drums);

// Tells music-render -i's facts which drums the song at `song_path` plays, and why any fell back.
void add_rhythm_drums(const std::string& song_path, SongFacts& facts);
