// What one run of the music driver was asked to do, read from its arguments.
#pragma once
#include <string>

#include "host/music_driver/song_decoder.h"

enum class DriverAction { install, play, fade, stop, release, help, bad_option };

struct DriverSettings {
    int fade_units = 3;       // /F<n>: the "/f" fade-out ends within the player's wait for fade time n
    int volume_percent = 100; // /V<percent>
    bool loop = true;         // /N plays each song once instead of looping
    int interpolation_taps = default_interpolation_taps;  // /I<taps>: 1, 2, 4 or 8
};

struct DriverCommand {
    DriverAction action = DriverAction::install;
    DriverSettings settings;
    bool had_arguments = false;
    std::string file_name;      // play: as given, a DOS or host name
    std::string number_text;    // play: the music number as given; empty when none
    std::string bad_word;       // bad_option: the word not understood
};

constexpr int longest_fade_units = 60;

DriverCommand read_driver_command(int argc, char* argv[]);

// The music number of a play command: counted from 1; 0 when the text is not a number.
int music_number_of(const std::string& number_text);
