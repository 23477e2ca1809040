#include <cstring>

#include "player/files/playlist_reader.h"
#include "player/files/playlist_reading.h"
#include "player/files/text_scan.h"

namespace {

constexpr std::size_t value_size = 256;

}

void read_states_line(PlaylistReading& reading, const char* text)
{
    std::size_t key_length = span_until(text, " =");
    // A key that runs to the end of the line carries no value.
    if (text[key_length] == '\0')
        return;
    const char* rest = text + key_length;
    while (*rest == blank || *rest == '=')
        ++rest;
    char value[value_size];
    copy_text(value, sizeof value, rest, span_until(rest, " ;"));
    std::size_t value_length = std::strlen(value);

    if (equal_ignoring_case(text, key_length, "gametitle")) {
        copy_text(play_settings.game_title, sizeof play_settings.game_title, value, value_length);
    } else if (equal_ignoring_case(text, key_length, "path")) {
        copy_text(play_settings.music_dir, sizeof play_settings.music_dir, value, value_length);
    } else if (equal_ignoring_case(text, key_length, "driver")) {
        copy_text(play_settings.driver_name, sizeof play_settings.driver_name, value, value_length);
    } else if (equal_ignoring_case(text, key_length, "option")) {
        copy_text(reading.option_text, sizeof reading.option_text, rest, std::strlen(rest));
        reading.option_seen = 1;
    } else if (equal_ignoring_case(text, key_length, "time")) {
        if (play_settings.time_from_command_line != 1 && is_play_time(value))
            parse_play_time(value);
    } else if (equal_ignoring_case(text, key_length, "fade_time")) {
        play_settings.fade_time = read_decimal(value);
    }
}
