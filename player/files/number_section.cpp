#include <cstring>

#include "player/files/playlist_reading.h"
#include "player/files/text_scan.h"

namespace {

PlaylistEntry* add_number_entry(PlaylistReading& reading, int16 music_number)
{
    count_one_more(reading.number_count, 1);
    reading.last_number = music_number;
    if (reading.number_count > max_songs)
        return nullptr;
    PlaylistEntry& entry = playlist.entries[reading.number_count];
    entry.music_number = music_number;
    return &entry;
}

void add_range(PlaylistReading& reading, int16 range_end)
{
    int16 value = reading.last_number;
    while (value < range_end && reading.number_count < max_songs)
        add_number_entry(reading, ++value);
    // Entries that could not be stored are only counted.
    if (value < range_end) {
        count_one_more(reading.number_count, static_cast<long>(range_end) - value);
        reading.last_number = range_end;
    }
}

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

void read_number_list(PlaylistReading& reading, const char* text)
{
    std::size_t digits = 0;
    while (*text != '\0') {
        text = skip_blanks(text);
        if (*text == '-') {
            text = skip_blanks(text + 1);
            int16 range_end = read_digits(text, &digits);
            if (digits > 0)
                add_range(reading, range_end);
            text += digits;
        } else if (*text == ',') {
            ++text;
        } else if (is_digit(*text)) {
            add_number_entry(reading, read_digits(text, &digits));
            text += digits;
        } else if (*text != '\0') {
            // Not part of a number list: stepped over.
            text += character_length(text);
        }
    }
}

}

void count_one_more(int& count, long more)
{
    constexpr long count_ceiling = 30000;
    long total = count + more;
    count = static_cast<int>(total > count_ceiling ? count_ceiling : total);
}

void read_number_line(PlaylistReading& reading, const char* text)
{
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr) {
        read_number_list(reading, text);
        return;
    }
    PlaylistEntry* entry = add_number_entry(reading, read_decimal(text));
    if (entry == nullptr)
        return;
    const char* title = skip_blanks(colon + 1);
    store_title(*entry, title, std::strlen(title), number_title_limit, number_line2_limit);
}
