#include <cstring>

#include "player/files/playlist_reading.h"
#include "player/files/text_scan.h"

void build_driver_args(const PlaylistReading& reading)
{
    int used = 0;
    play_settings.driver_args[0] = play_settings.driver_name;
    if (reading.option_seen == 1) {
        const char* text = reading.option_text;
        std::size_t end = span_until(text, ";\n");
        std::size_t position = 0;
        while (position < end && used < max_option_words) {
            while (position < end && text[position] == blank)
                ++position;
            std::size_t word_length = 0;
            while (position + word_length < end && text[position + word_length] != blank)
                ++word_length;
            if (word_length == 0)
                break;
            char* word = play_settings.driver_option_words[used];
            copy_text(word, sizeof play_settings.driver_option_words[used], text + position, word_length);
            play_settings.driver_args[++used] = word;
            position += word_length;
        }
    }
    for (int element = used + 1; element < max_option_words + 2; ++element)
        play_settings.driver_args[element] = nullptr;
}
