#include "host/music_driver/render_command.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "host/music_driver/log_export.h"
#include "host/music_driver/render_limits.h"

namespace {

bool parse_number(const std::string& word, int& number)
{
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || value < 0 || value > 0xFFFF)
        return false;
    number = static_cast<int>(value);
    return true;
}

bool parse_seconds(const std::string& word, double& seconds)
{
    char* end = nullptr;
    seconds = std::strtod(word.c_str(), &end);
    return *end == '\0' && seconds > 0 && seconds <= longest_render_seconds;
}

// The -b names of the boards, any letter case.
bool parse_board(const std::string& word, SoundBoard& board)
{
    struct BoardName {
        const char* name;
        SoundBoard board;
    };
    static constexpr BoardName names[] = {
        {"26k", SoundBoard::pc9801_26k}, {"86", SoundBoard::pc9801_86}, {"73", SoundBoard::pc9801_73}};
    for (const BoardName& entry : names) {
        if (strcasecmp(word.c_str(), entry.name) != 0)
            continue;
        board = entry.board;
        return true;
    }
    return false;
}

}  // namespace

void print_render_usage()
{
    std::fprintf(stderr,
                 "usage: music-render FILE [NUMBER] -o OUT.wav [-t SECONDS] [-r RHYTHM.ROM|DRUM-FOLDER] [-b BOARD]\n"
                 "       music-render FILE [NUMBER] -o OUT.vgm|OUT.vgz|OUT.s98 [-b BOARD]\n"
                 "       music-render FILE [NUMBER] -i [-b BOARD]\n"
                 "BOARD: 26k, 86 or 73 (the default: a YM2608 with ADPCM RAM)\n");
}

bool parse_render_command(int argc, char* argv[], RenderCommand& command)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    for (size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        bool has_value = index + 1 < words.size();
        if ((word == "-o" || word == "-t" || word == "-r" || word == "-b") && !has_value)
            return false;
        if (word == "-i") {
            command.facts = true;
        } else if (word == "-o") {
            command.output = words[++index];
        } else if (word == "-b") {
            if (!parse_board(words[++index], command.board))
                return false;
        } else if (word == "-r") {
            command.rhythm_rom = words[++index];
        } else if (word == "-t") {
            double seconds = 0;
            if (!parse_seconds(words[++index], seconds))
                return false;
            command.seconds = seconds;
        } else if (command.input.empty()) {
            command.input = word;
        } else if (!command.number) {
            int number = 0;
            if (!parse_number(word, number))
                return false;
            command.number = number;
        } else {
            return false;
        }
    }
    // A register log holds the song's own time: it takes no length.
    if (command.seconds && log_kind_for(command.output))
        return false;
    if (command.facts)
        return !command.input.empty() && command.output.empty() && !command.seconds;
    return !command.input.empty() && !command.output.empty();
}
