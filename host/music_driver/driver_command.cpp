// Argument words: "/f", "/s", "/r", "/?", install options, or a file name and a music number.
#include "host/music_driver/driver_command.h"

#include <cctype>
#include <cstdlib>

namespace {

bool is_option_word(const std::string& word)
{
    return word.size() >= 2 && (word[0] == '/' || word[0] == '-');
}

// "/music/song.mod" is a host file name, not an option word.
bool looks_like_host_path(const std::string& word)
{
    return word[0] == '/' && word.find_first_of("/.", 1) != std::string::npos;
}

// A decimal number after the option letter, within [low, high]; false when it is not one.
bool read_option_value(const std::string& word, int low, int high, int& value)
{
    if (word.size() < 3 || word.size() > 6) return false;
    for (size_t index = 2; index < word.size(); ++index) {
        if (!std::isdigit(static_cast<unsigned char>(word[index]))) return false;
    }
    int number = std::atoi(word.c_str() + 2);
    if (number < low || number > high) return false;
    value = number;
    return true;
}

// Filter taps of the tracker decoders' interpolation: 1 (none), 2 (linear), 4 (cubic), 8 (sinc).
bool read_interpolation(const std::string& word, int& taps)
{
    int value = 0;
    if (!read_option_value(word, 1, 8, value) || (value & (value - 1)) != 0) return false;
    taps = value;
    return true;
}

// One option word; false when it is not understood.
bool apply_option(const std::string& word, DriverCommand& command)
{
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[1])));
    if (word.size() == 2) {
        switch (letter) {
        case 'F': command.action = DriverAction::fade; return true;
        case 'S': command.action = DriverAction::stop; return true;
        case 'R': command.action = DriverAction::release; return true;
        case '?':
        case 'H': command.action = DriverAction::help; return true;
        case 'N': command.settings.loop = false; return true;
        default: return false;
        }
    }
    switch (letter) {
    case 'F': return read_option_value(word, 0, longest_fade_units, command.settings.fade_units);
    case 'V': return read_option_value(word, 0, 100, command.settings.volume_percent);
    case 'I': return read_interpolation(word, command.settings.interpolation_taps);
    default: return false;
    }
}

}  // namespace

DriverCommand read_driver_command(int argc, char* argv[])
{
    DriverCommand command;
    command.had_arguments = argc > 1;
    for (int index = 1; index < argc; ++index) {
        std::string word = argv[index];
        if (word.empty()) continue;
        if (command.action == DriverAction::play) {
            if (command.number_text.empty()) command.number_text = word;
            continue;
        }
        if (is_option_word(word) && !looks_like_host_path(word)) {
            if (!apply_option(word, command)) {
                command.action = DriverAction::bad_option;
                command.bad_word = word;
                return command;
            }
            continue;
        }
        command.action = DriverAction::play;
        command.file_name = word;
    }
    return command;
}

int music_number_of(const std::string& number_text)
{
    if (number_text.empty() || number_text.size() > 5) return 0;
    for (char character : number_text) {
        if (!std::isdigit(static_cast<unsigned char>(character))) return 0;
    }
    return std::atoi(number_text.c_str());
}
