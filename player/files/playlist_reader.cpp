#include "player/files/playlist_reader.h"

#include <cstring>

#include "machine/dos/text_encoding.h"
#include "machine/system/runtime.h"
#include "player/files/line_pieces.h"
#include "player/files/playlist_reading.h"
#include "player/files/text_scan.h"
#include "player/files/unreadable_file.h"

namespace {

constexpr int playlist_piece_size = 255;

void open_section(PlaylistReading& reading, char* header)
{
    char* close = std::strchr(header + 1, ']');
    // A header without "]" opens a section of no known name, so its lines are ignored.
    reading.section = PlaylistSection::unknown;
    if (close == nullptr)
        return;
    const char* name = header + 1;
    std::size_t length = static_cast<std::size_t>(close - name);
    if (equal_ignoring_case(name, length, "states")) {
        reading.section = PlaylistSection::states;
    } else if (equal_ignoring_case(name, length, "files")) {
        reading.section = PlaylistSection::files;
    } else if (equal_ignoring_case(name, length, "number")) {
        reading.section = PlaylistSection::number;
        playlist.number_mode = 1;
    }
}

void read_playlist_line(PlaylistReading& reading, char* line)
{
    char* text = const_cast<char*>(skip_blanks(line));
    if (*text == '\0' || *text == ';')
        return;
    if (*text == '[') {
        open_section(reading, text);
        return;
    }
    switch (reading.section) {
    case PlaylistSection::states:
        read_states_line(reading, text);
        break;
    case PlaylistSection::files:
        text[span_until(text, ";")] = '\0';
        read_files_line(reading, text);
        break;
    case PlaylistSection::number:
        text[span_until(text, ";")] = '\0';
        read_number_line(reading, text);
        break;
    case PlaylistSection::none:
    case PlaylistSection::unknown:
        break;
    }
}

}

void read_playlist(const char* file_name)
{
    PlaylistReading reading{};
    reading.section = PlaylistSection::none;
    reading.last_number = 1;
    playlist.number_mode = 0;
    playlist.song_count = 0;
    play_settings.time_minutes = 3;
    play_settings.time_seconds = 0;
    play_settings.fade_time = 3;

    // A playlist saved by a modern editor is UTF-8; it reads as Shift-JIS like every other.
    DosFile* file = dos_open_text(file_name, nullptr);
    if (file == nullptr)
        end_for_unreadable_file("ＭＤＦファイル", dos_open_failure());
    dos_print(DosStream::standard_output, "ＭＤＦファイルを読み込んでいます。しばらくお待ちください\n");
    char line[playlist_piece_size];
    while (read_line_piece(line, sizeof line, file))
        read_playlist_line(reading, line);
    dos_close(file);

    build_driver_args(reading);
    int song_count = reading.number_count > 0 ? reading.number_count : reading.song_count;
    playlist.song_count = static_cast<int16>(song_count > max_songs ? max_songs + 1 : song_count);
    player_state.remaining_count = playlist.song_count;
    validate_playlist(song_count);
}
