#include "machine/system/runtime.h"
#include "player/files/playlist_reading.h"

namespace {

constexpr int invalid_playlist_status = 250;

}

void validate_playlist(int song_count)
{
    bool faulty = false;
    auto report = [&faulty](const char* message) {
        dos_print(DosStream::standard_error, message);
        faulty = true;
    };
    if (play_settings.game_title[0] == '\0')
        report(" GAMETITLE が設定されていません\n");
    if (play_settings.music_dir[0] == '\0')
        report(" PATH が設定されていません\n");
    if (play_settings.driver_name[0] == '\0')
        report(" DRIVER が設定されていません\n");
    if (song_count > max_songs)
        report(" 曲数がＭＡＸを超えています\n");
    if (faulty) {
        dos_print(DosStream::standard_error, "もう一度よく確認して下さい\n");
        dos_exit(invalid_playlist_status);
    }
}
