// Exit codes of the music driver's runs, as the player reads a song start's result.
#pragma once

constexpr int result_success = 0;
constexpr int result_not_playable = 1;
constexpr int result_not_resident = 2;
constexpr int result_companion_missing = 3;
constexpr int result_number_out_of_range = 5;
constexpr int result_file_not_found = 6;
constexpr int result_not_enough_memory = 9;
constexpr int result_bad_option = 1;
