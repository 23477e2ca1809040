#include "tool/temporary_name.h"

#include <cstring>

#include "machine/system/runtime.h"

namespace {

constexpr char temporary_extension[] = ".TMP";
constexpr int tries = 10;

std::size_t directory_length(const char* path)
{
    std::size_t kept = 0;
    for (std::size_t index = 0; path[index] != '\0'; ++index)
        if (path[index] == '/' || path[index] == '\\')
            kept = index + 1;
    return kept;
}

bool exists(const char* name)
{
    DosFile* file = dos_open(name, "rt");
    if (file == nullptr)
        return false;
    dos_close(file);
    return true;
}

}

bool make_temporary_name(const char* playlist_name, const char* stem, char* target, std::size_t target_size)
{
    std::size_t directory = directory_length(playlist_name);
    std::size_t stem_length = std::strlen(stem);
    // Directory, stem, one digit, extension and the terminator.
    if (directory + stem_length + 1 + sizeof temporary_extension > target_size)
        return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::memcpy(target, playlist_name, directory);
        std::memcpy(target + directory, stem, stem_length);
        target[directory + stem_length] = static_cast<char>('0' + attempt);
        std::memcpy(target + directory + stem_length + 1, temporary_extension, sizeof temporary_extension);
        if (!exists(target))
            return true;
    }
    return false;
}
