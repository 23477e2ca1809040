#include "machine/process/command_tail.h"

#include "machine/display/character_set.h"

namespace {

constexpr char blank = ' ';
constexpr char tab = '\t';
constexpr char quote = '"';
constexpr char backslash = '\\';

bool separates(char character)
{
    return character == blank || character == tab;
}

}

std::optional<std::string> command_tail_of(const char* const arguments[])
{
    std::string tail;
    if (arguments == nullptr || arguments[0] == nullptr)
        return tail;
    for (int index = 1; arguments[index] != nullptr; ++index) {
        if (index > 1)
            tail += blank;
        tail += arguments[index];
        if (tail.size() > command_tail_capacity)
            return std::nullopt;
    }
    return tail;
}

std::vector<std::string> command_tail_words(std::string_view tail)
{
    std::vector<std::string> words;
    std::size_t index = 0;
    while (index < tail.size()) {
        while (index < tail.size() && separates(tail[index]))
            ++index;
        if (index == tail.size())
            break;
        std::string word;
        bool quoted = false;
        while (index < tail.size() && (quoted || !separates(tail[index]))) {
            char character = tail[index];
            if (is_shift_jis_lead(static_cast<unsigned char>(character)) && index + 1 < tail.size()) {
                word.append(tail.substr(index, 2));
                index += 2;
            } else if (character == backslash && index + 1 < tail.size() && tail[index + 1] == quote) {
                word += quote;
                index += 2;
            } else if (character == quote) {
                quoted = !quoted;
                ++index;
            } else {
                word += character;
                ++index;
            }
        }
        words.push_back(word);
    }
    return words;
}
