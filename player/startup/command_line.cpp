#include "player/startup/command_line.h"

#include <cstring>

#include "machine/system/runtime.h"
#include "player/files/player_state.h"
#include "player/files/playlist_reader.h"
#include "player/startup/program_title.h"

namespace {

constexpr int usage_status = 1;
constexpr int missing_playlist_status = 255;
constexpr std::size_t playlist_name_size = 4200;
constexpr char playlist_extension[] = ".mdf";
constexpr int16 largest_minutes = 59;
constexpr int16 largest_seconds = 59;

// "/T3:20" is an option; "/home/music/list.mdf", with a second "/", is a host path.
bool is_option(const char* argument)
{
    if (argument[0] == '-')
        return true;
    return argument[0] == '/' && std::strchr(argument + 1, '/') == nullptr;
}

void read_named_playlist(const char* argument)
{
    char name[playlist_name_size];
    std::size_t length = std::strlen(argument);
    bool needs_extension = std::strchr(argument, '.') == nullptr;
    if (length + sizeof playlist_extension > sizeof name) {
        dos_print(DosStream::standard_error, "ＭＤＦファイルが見つかりません\n");
        dos_exit(missing_playlist_status);
    }
    std::memcpy(name, argument, length + 1);
    if (needs_extension)
        std::strcat(name, playlist_extension);
    read_playlist(name);
}

// Only values above the largest are refused; a negative time plays until a command ends the song.
bool play_time_in_range()
{
    return play_settings.time_minutes <= largest_minutes && play_settings.time_seconds <= largest_seconds;
}

}

void show_usage()
{
    dos_print(DosStream::standard_output, program_title_line);
    dos_print(DosStream::standard_output, "\nUsage : TAVRIX.EXE ＭＤＦファイル ([/|-][OPTION]) \n");
    dos_print(DosStream::standard_output, "  OPTION:  Tmin:sec (１曲の演奏時間)\n");
    dos_print(DosStream::standard_output, "  EX.      T3:20 -> ３分２０秒\n");
    dos_print(DosStream::standard_output, "ＭＤＦファイルは、必ず指定して下さい\n");
    dos_print(DosStream::standard_output, "詳しくは README.DOC をお読みください\n");
    dos_exit(usage_status);
}

void handle_command_line(int argc, char* argv[])
{
    play_settings.time_from_command_line = 0;
    if (argc < 2)
        show_usage();
    const char* time_option = nullptr;
    bool playlist_read = false;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        if (!is_option(argument)) {
            read_named_playlist(argument);
            playlist_read = true;
            continue;
        }
        char letter = argument[1];
        if (letter == 'T' || letter == 't') {
            play_settings.time_from_command_line = 1;
            time_option = argument;
        } else {
            show_usage();
        }
    }
    // Options alone name no playlist to play.
    if (!playlist_read)
        show_usage();
    if (time_option != nullptr) {
        if (!is_play_time(time_option + 2))
            show_usage();
        parse_play_time(time_option + 2);
    }
    if (!play_time_in_range())
        show_usage();
}
