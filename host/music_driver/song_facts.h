// What music-render -i tells of a song: its format, chips, parts, memo strings, the companion
// files it asked for and what became of them, and its length where the format knows it.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct CompanionFile {
    std::string role;        // "voices", "ADPCM bank", "rhythm drums", ...
    std::string name;        // as the song names it
    std::string found_path;  // host path it was found at; empty when missing
    std::string problem;     // empty when loaded; else why it is unused ("not found", "damaged")
};

struct SongFacts {
    std::string format;              // "S98", "VGM", ".M", "IT module", ...
    std::string board;               // the sound board it plays on, where that applies
    std::vector<std::string> chips;  // "YM2608 at 7987200 Hz", ...
    std::vector<std::string> parts;  // the parts or channels that hold music
    std::string title;               // UTF-8
    std::string composer;
    std::string arranger;
    std::vector<std::string> memos;
    std::vector<CompanionFile> companions;
    std::string drums;                     // the drums a YM2608's rhythm section plays, where the song keys it
    std::optional<double> length_seconds;  // one pass: to the end, or the intro and the looped stretch once
    std::optional<double> loop_seconds;    // the looped stretch; empty when the song does not loop (or it is not known)
    std::vector<std::string> notes;        // anything else a listener should know
};
