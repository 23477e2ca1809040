// Feeds arbitrary bytes to the playlist reader through a file and checks the records stay sound.
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_runtime.h"
#include "player/files/player_state.h"
#include "player/files/playlist_reader.h"

namespace {

void check_terminated(const char* field, std::size_t size)
{
    if (std::memchr(field, '\0', size) == nullptr)
        std::abort();
}

void check_records()
{
    if (playlist.song_count < 0 || playlist.song_count > max_songs)
        std::abort();
    check_terminated(play_settings.game_title, sizeof play_settings.game_title);
    check_terminated(play_settings.music_dir, sizeof play_settings.music_dir);
    check_terminated(play_settings.driver_name, sizeof play_settings.driver_name);
    for (const auto& word : play_settings.driver_option_words)
        check_terminated(word, sizeof word);
    if (play_settings.driver_args[0] != play_settings.driver_name)
        std::abort();
    int element = 1;
    while (play_settings.driver_args[element] != nullptr)
        if (++element > max_option_words + 1)
            std::abort();
    for (int song = 1; song <= max_songs; ++song) {
        const PlaylistEntry& entry = playlist.entries[song];
        check_terminated(entry.title, sizeof entry.title);
        check_terminated(entry.file_name, sizeof entry.file_name);
        check_terminated(entry.title_line2, sizeof entry.title_line2);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string path = write_fuzz_input("list.mdf", data, size);
    std::memset(&playlist, 0, sizeof playlist);
    std::memset(&play_settings, 0, sizeof play_settings);
    // The first byte chooses whether the command line gave the time.
    play_settings.time_from_command_line = size > 0 && (data[0] & 1) ? 1 : 0;
    if (setjmp(fuzz_exit_point) == 0) {
        read_playlist(path.c_str());
        check_records();
    } else if (fuzz_exit_status != 250) {
        std::abort();
    }
    fuzz_close_open_files();
    return 0;
}
