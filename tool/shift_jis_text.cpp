#include "tool/shift_jis_text.h"

#include "machine/base/shift_jis.h"

namespace {

constexpr char files_marker[] = "[files]";

char lower_ascii(char character)
{
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

bool marker_at(const char* text)
{
    for (std::size_t index = 0; files_marker[index] != '\0'; ++index)
        if (lower_ascii(text[index]) != files_marker[index])
            return false;
    return true;
}

// The length of the character at `text`: 2 for a lead byte with its second byte, else 1.
std::size_t character_length(const char* text)
{
    return (is_shift_jis_lead(static_cast<unsigned char>(text[0])) && text[1] != '\0') ? 2 : 1;
}
}

std::string folded_name(const char* text, std::size_t length)
{
    std::string folded(text, length);
    for (std::size_t index = 0; index < folded.size(); ++index) {
        if (is_shift_jis_lead(static_cast<unsigned char>(folded[index])))
            ++index;
        else if (folded[index] >= 'a' && folded[index] <= 'z')
            folded[index] = static_cast<char>(folded[index] - 'a' + 'A');
    }
    return folded;
}

// Only character starts are tried, so the second byte of a double-byte character never opens the marker.
bool holds_files_marker(const char* text)
{
    for (std::size_t index = 0; text[index] != '\0'; index += character_length(text + index))
        if (marker_at(text + index))
            return true;
    return false;
}

std::size_t directory_part_length(const char* name)
{
    std::size_t kept = 0;
    for (std::size_t index = 0; name[index] != '\0'; index += character_length(name + index))
        if (name[index] == '\\' || name[index] == '/' || name[index] == ':')
            kept = index + 1;
    return kept;
}
