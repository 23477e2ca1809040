#include <cstring>

#include "player/files/playlist_reader.h"
#include "player/files/text_scan.h"

bool is_play_time(const char* text)
{
    return text[0] != '\0' && std::strchr(text + 1, ':') != nullptr;
}

void parse_play_time(const char* text)
{
    play_settings.time_minutes = read_decimal(text);
    const char* colon = text[0] == '\0' ? nullptr : std::strchr(text + 1, ':');
    play_settings.time_seconds = colon == nullptr ? 0 : read_decimal(colon + 1);
}
