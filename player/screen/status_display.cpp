// The song status in the information frame: modes, clock, rest count, track, file name, title.
#include "player/screen/status_display.h"

#include "player/screen/digit_fields.h"
#include "player/screen/panel_layout.h"

namespace {

const PlaylistEntry* song_entry(int song)
{
    if (song < 1 || song > max_songs)
        return nullptr;
    return &playlist.entries[song];
}

void show_mode_words()
{
    put_ascii_text(mode_word_column, random_word_row, random_labels[player_state.random_mode == 1], "R");
    put_ascii_text(mode_word_column, repeat_word_row, repeat_labels[player_state.repeat_mode == 1], "R");
    put_ascii_text(all_word_column, all_word_row, all_labels[player_state.repeat_all == 1], "R");
}

void show_track_number(int song)
{
    put_count_field(track_column, track_row, song);
    if (player_state.tens_entry_pending == 1 && song > 9)
        put_kanji_text(song > 99 ? track_column + 4 : track_column + 2, track_row, "－", "");
}

void show_file_name(const PlaylistEntry* entry)
{
    if (playlist.number_mode == 1) {
        put_ascii_text(field_column, file_name_row, playlist.entries[1].file_name, "");
        return;
    }
    put_ascii_text(field_column, file_name_row, blank_field, "");
    if (entry != nullptr)
        put_ascii_text(field_column, file_name_row, entry->file_name, "");
}

void show_title(const PlaylistEntry* entry)
{
    put_text(field_column, title_row, blank_field, "");
    put_text(field_column, title_line2_row, blank_field, "");
    if (entry == nullptr || entry->title[0] == '\0') {
        put_ascii_text(field_column, title_row, "NON_TITLE", "");
        return;
    }
    put_text(field_column, title_row, entry->title, "");
    if (entry->title_line2[0] != '\0')
        put_text(field_column, title_line2_row, entry->title_line2, "");
}

}

// From 100 minutes on the minute places show the minutes modulo 100.
void show_play_time(int16 minutes, int16 seconds)
{
    put_digit(minutes_tens_column, clock_row, minutes / 10);
    put_digit(minutes_units_column, clock_row, minutes);
    put_digit(seconds_tens_column, clock_row, seconds / 10);
    put_digit(seconds_units_column, clock_row, seconds);
}

void show_song_status()
{
    show_mode_words();
    show_play_time(player_state.elapsed_minutes, player_state.elapsed_seconds);
    put_kanji_text(rest_column + 4, count_row, "　", "");
    put_kanji_text(track_column + 4, track_row, "　", "");
    put_count_field(rest_column, count_row, player_state.remaining_count + 1);
    const int song = player_state.current_song;
    show_track_number(song);
    const PlaylistEntry* entry = song_entry(song);
    show_file_name(entry);
    show_title(entry);
}
