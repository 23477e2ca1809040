// What one run of the music driver was asked to do, read from its arguments.
#pragma once
#include <string>

enum class DriverAction { install, play, fade, stop, release, help, bad_option };

struct DriverSettings {
    int fade_seconds = 3;     // /F<seconds>: length of the "/f" fade-out
    int volume_percent = 100; // /V<percent>
    bool loop = true;         // /N plays each song once instead of looping
};

struct DriverCommand {
    DriverAction action = DriverAction::install;
    DriverSettings settings;
    bool had_arguments = false;
    std::string file_name;      // play: as given, a DOS or host name
    std::string number_text;    // play: the music number as given; empty when none
    std::string bad_word;       // bad_option: the word not understood
};

constexpr int longest_fade_seconds = 60;

DriverCommand read_driver_command(int argc, char* argv[]);

// The music number of a play command: counted from 1; 0 when the text is not a number.
int music_number_of(const std::string& number_text);
