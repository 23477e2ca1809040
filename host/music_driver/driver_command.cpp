// Argument words: "/f", "/s", "/r", "/?", install options, or a file name and a music number.
#include "host/music_driver/driver_command.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace {

// Turns argument words into a DriverCommand and turns actions and settings back into words.
// read_driver_words walks the words in order: option words go through apply_option, which sets the
// action or one setting, and the first other word becomes the file to play. action_words and
// settings_words go the other way from the same letters and board names, so a change to the tables
// or letters affects both directions. The value readers write their result only on success, which
// leaves the earlier setting in place when a word is refused.
struct ActionLetter {
    char letter;
    DriverAction action;
};

// The actions' words: the letter alone after "/" or "-". The first of an action's letters is the
// one it is written with.
// clang-format off
constexpr ActionLetter action_letters[] = {
    {option_letter::fade, DriverAction::fade},       {option_letter::stop, DriverAction::stop},
    {option_letter::release, DriverAction::release}, {option_letter::help, DriverAction::help},
    {option_letter::help_too, DriverAction::help},
};
// clang-format on

struct BoardName {
    SoundBoard board;
    const char* name;
};

// clang-format off
constexpr BoardName board_names[] = {
    {SoundBoard::pc9801_26k, "26K"},
    {SoundBoard::pc9801_86, "86"},
    {SoundBoard::pc9801_73, "73"},
};
// clang-format on

bool is_option_word(const std::string& word)
{
    return word.size() >= 2 && (word[0] == '/' || word[0] == '-');
}

// "/music/song.mod" is a host file name, not an option word.
bool looks_like_host_path(const std::string& word)
{
    // A second slash or a dot marks a path: "/song.mod" is a file, while "/V50" has neither and
    // stays an option. The caller has already checked that the word is not empty.
    return word[0] == '/' && word.find_first_of("/.", 1) != std::string::npos;
}

// A decimal number after the option letter, within [low, high]; false when it is not one.
bool read_option_value(const std::string& word, int low, int high, int& value)
{
    // One to four digits after the slash and letter, so atoi cannot overflow: "/V100" has five
    // characters and gives 100.
    if (word.size() < 3 || word.size() > 6)
        return false;
    for (size_t index = 2; index < word.size(); ++index) {
        // The cast matters for bytes above 127, such as those of Shift-JIS text: isdigit is
        // undefined for a negative char.
        if (!std::isdigit(static_cast<unsigned char>(word[index])))
            return false;
    }
    int number = std::atoi(word.c_str() + 2);
    if (number < low || number > high)
        return false;
    value = number;
    return true;
}

// Filter taps of the tracker decoders' interpolation: 1 (none), 2 (linear), 4 (cubic), 8 (sinc).
bool read_interpolation(const std::string& word, int& taps)
{
    int value = 0;
    // A power of two shares no bit with the number below it: 4 & 3 is 0 and passes, 6 & 5 is 4 and
    // fails. The lower bound of 1 keeps out 0, which would pass the bit test.
    if (!read_option_value(word, 1, 8, value) || (value & (value - 1)) != 0)
        return false;
    taps = value;
    return true;
}

bool read_board(const std::string& word, SoundBoard& board)
{
    // "/B26k" looks up "26k"; letter case does not matter.
    std::optional<SoundBoard> named = sound_board_named(word.substr(2));
    if (!named)
        return false;
    board = *named;
    return true;
}

// One option word; false when it is not understood.
bool apply_option(const std::string& word, DriverCommand& command)
{
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[1])));
    // Length decides the meaning: "/F" alone asks for the fade, while "/F5" sets its length and
    // leaves the action as it was.
    if (word.size() == 2) {
        for (const ActionLetter& action : action_letters) {
            if (letter == action.letter) {
                command.action = action.action;
                return true;
            }
        }
        // "/N" changes a setting rather than the action, so it has no entry in the table.
        if (letter != option_letter::once)
            return false;
        command.settings.loop = false;
        return true;
    }
    switch (letter) {
    case option_letter::fade:
        return read_option_value(word, 0, longest_fade_length, command.settings.fade_length);
    case option_letter::volume:
        return read_option_value(word, 0, 100, command.settings.volume_percent);
    case option_letter::interpolation:
        return read_interpolation(word, command.settings.interpolation_taps);
    case option_letter::board:
        return read_board(word, command.settings.board);
    // Letters that take no value end up here, so "/S1" and "/N1" are refused.
    default:
        return false;
    }
}

std::string option_word(char letter, const std::string& value = "")
{
    return std::string("/") + letter + value;
}

}  // namespace

DriverCommand read_driver_command(int argc, char* argv[])
{
    std::vector<std::string> words;
    for (int index = 1; index < argc; ++index)
        words.emplace_back(argv[index]);
    return read_driver_words(words);
}

DriverCommand read_driver_words(const std::vector<std::string>& words)
{
    DriverCommand command;
    // Counts empty words too, although the loop skips them.
    command.had_arguments = !words.empty();
    for (const std::string& word : words) {
        if (word.empty())
            continue;
        // After the file name, the next word is the music number, whatever it looks like, and
        // later ones are dropped: in "song.mod 3 /N" the "/N" has no effect.
        if (command.action == DriverAction::play) {
            if (command.number_text.empty())
                command.number_text = word;
            continue;
        }
        if (is_option_word(word) && !looks_like_host_path(word)) {
            if (!apply_option(word, command)) {
                // Reading stops at the first word not understood, which replaces an action set
                // earlier.
                command.action = DriverAction::bad_option;
                command.bad_word = word;
                return command;
            }
            continue;
        }
        // Options before the file name keep their settings, but an action among them gives way to
        // play. Between two actions the later wins: "/f /s" stops.
        command.action = DriverAction::play;
        command.file_name = word;
    }
    return command;
}

std::string action_word(DriverAction action)
{
    // The first match wins, so help gives "/?" and not "/h".
    for (const ActionLetter& entry : action_letters) {
        if (entry.action == action)
            return option_word(static_cast<char>(std::tolower(static_cast<unsigned char>(entry.letter))));
    }
    return "";
}

std::vector<std::string> settings_words(const DriverSettings& settings)
{
    // Compares with a fresh DriverSettings, so a changed default needs no change here. A fade
    // length of 5 with the rest at their defaults gives just "/F5".
    const DriverSettings defaults;
    std::vector<std::string> words;
    if (settings.fade_length != defaults.fade_length)
        words.push_back(option_word(option_letter::fade, std::to_string(settings.fade_length)));
    if (settings.volume_percent != defaults.volume_percent)
        words.push_back(option_word(option_letter::volume, std::to_string(settings.volume_percent)));
    if (!settings.loop)
        words.push_back(option_word(option_letter::once));
    if (settings.interpolation_taps != defaults.interpolation_taps)
        words.push_back(option_word(option_letter::interpolation, std::to_string(settings.interpolation_taps)));
    // The standard board has no name in the table; being the default, it is left out here instead
    // of becoming a bare "/B".
    if (settings.board != defaults.board)
        words.push_back(option_word(option_letter::board, sound_board_name(settings.board)));
    return words;
}

const char* sound_board_name(SoundBoard board)
{
    for (const BoardName& entry : board_names) {
        if (entry.board == board)
            return entry.name;
    }
    return "";
}

std::optional<SoundBoard> sound_board_named(const std::string& name)
{
    for (const BoardName& entry : board_names) {
        if (strcasecmp(name.c_str(), entry.name) == 0)
            return entry.board;
    }
    return std::nullopt;
}

int music_number_of(const std::string& number_text)
{
    // At most five digits, so the largest result is 99999 and atoi cannot overflow. A typed "0"
    // gives 0 as well, the same as text that is no number.
    if (number_text.empty() || number_text.size() > 5)
        return 0;
    for (char character : number_text) {
        if (!std::isdigit(static_cast<unsigned char>(character)))
            return 0;
    }
    return std::atoi(number_text.c_str());
}
