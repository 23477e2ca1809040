// Exit codes of the music driver's runs, as the player reads a song start's result.
#pragma once
#include "host/music_driver/song_decoder.h"

constexpr int result_success = 0;
constexpr int result_not_playable = 1;
constexpr int result_not_resident = 2;
constexpr int result_companion_missing = 3;
constexpr int result_number_out_of_range = 5;
constexpr int result_file_not_found = 6;
constexpr int result_not_enough_memory = 9;
constexpr int result_bad_option = 1;

// A song start's code for how its decoder opened the file.
constexpr int result_for_song(SongOpenResult opened)
{
    switch (opened) {
    case SongOpenResult::ok:
        return result_success;
    case SongOpenResult::number_out_of_range:
        return result_number_out_of_range;
    case SongOpenResult::not_enough_memory:
        return result_not_enough_memory;
    case SongOpenResult::not_playable:
        break;
    }
    return result_not_playable;
}
