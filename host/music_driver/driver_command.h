// What one run of the music driver was asked to do, read from its arguments.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/music_driver/song_decoder.h"

enum class DriverAction { install, play, fade, stop, release, help, bad_option };

// The letters of the option words, after "/" or "-" in any letter case.
namespace option_letter {
constexpr char fade = 'F';  // alone the fade; /F<n> its length
constexpr char stop = 'S';
constexpr char release = 'R';
constexpr char help = '?';
constexpr char help_too = 'H';
constexpr char once = 'N';
constexpr char volume = 'V';
constexpr char interpolation = 'I';
constexpr char board = 'B';  // /B<board>
}  // namespace option_letter

struct DriverSettings {
    int fade_length = 3;       // /F<n>: the "/f" fade is heard to its end n × 0.4 s after the request
    int volume_percent = 100;  // /V<percent>
    bool loop = true;          // /N plays each song once instead of looping
    int interpolation_taps = default_interpolation_taps;  // /I<taps>: 1, 2, 4 or 8
    SoundBoard board = SoundBoard::standard;              // /B26K, /B86 or /B73
    bool operator==(const DriverSettings&) const = default;
};

struct DriverCommand {
    DriverAction action = DriverAction::install;
    DriverSettings settings;
    bool had_arguments = false;
    std::string file_name;    // play: as given, a DOS or host name
    std::string number_text;  // play: the music number as given; empty when none
    std::string bad_word;     // bad_option: the word not understood
};

constexpr int longest_fade_length = 60;

DriverCommand read_driver_command(int argc, char* argv[]);
// The same from words without the program's name.
DriverCommand read_driver_words(const std::vector<std::string>& words);

// The word that asks for `action` ("/f", "/s", "/r", "/?"); empty for install, play and bad_option.
std::string action_word(DriverAction action);
// The option words that give `settings`, those at their defaults left out.
std::vector<std::string> settings_words(const DriverSettings& settings);

// A board's name in its option word, after /B ("26K", "86", "73"); empty for the standard board.
const char* sound_board_name(SoundBoard board);
// The board a name gives (any letter case); empty when it names none.
std::optional<SoundBoard> sound_board_named(const std::string& name);

// The music number of a play command: counted from 1; 0 when the text is not a number.
int music_number_of(const std::string& number_text);
