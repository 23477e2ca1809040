// What the music driver prints, one short line each, in the DOS console's character set.
#pragma once
#include "host/music_driver/print_line.h"

struct DriverMessages {
    const char* installed;
    const char* already_resident;
    const char* released;
    const char* not_resident;
    const char* silent_output;
    const char* no_output;
    const char* no_socket;
    const char* no_resident_program;
    const char* file_not_found;
    const char* not_playable;
    const char* number_out_of_range;
    const char* not_enough_memory;
    const char* companion_missing;
    const char* bad_option;
    const char* unknown_row;
    const char* usage[10];
};

extern const DriverMessages driver_messages;
