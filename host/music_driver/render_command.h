// What a music-render run was asked to do, read from its argument words.
#pragma once
#include <optional>
#include <string>

#include "host/music_driver/song_decoder.h"

// Exit statuses: the music driver's codes for the song, and two of music-render's own.
constexpr int status_usage = 2;
constexpr int status_output_failed = 3;

struct RenderCommand {
    std::string input;
    std::optional<int> number;
    std::string output;
    std::optional<double> seconds;
    std::string rhythm_rom;
    bool facts = false;  // -i: print the song's facts instead of rendering it
    SoundBoard board = SoundBoard::standard;
};

// False when the words are not a music-render command (the usage is then printed).
bool parse_render_command(int argc, char* argv[], RenderCommand& command);
void print_render_usage();
