// A process told apart from a later one with the same pid by its start time.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/process/residency.h"

std::optional<std::uint64_t> process_start_time(int process_id)
{
    if (process_id <= 0)
        return std::nullopt;
    std::string path = "/proc/" + std::to_string(process_id) + "/stat";
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    char buffer[1024];
    ssize_t length = ::read(descriptor, buffer, sizeof buffer - 1);
    ::close(descriptor);
    if (length <= 0)
        return std::nullopt;
    buffer[length] = '\0';
    // The command name may hold blanks and parentheses: the fields start after the last ')'.
    char* fields = std::strrchr(buffer, ')');
    if (fields == nullptr)
        return std::nullopt;
    fields += 2;
    char state = fields[0];
    if (state == 'Z' || state == 'X' || state == 'x')
        return std::nullopt;
    // Field 3 is the state; the start time is field 22.
    char* cursor = fields;
    for (int field = 3; field < 22; ++field) {
        cursor = std::strchr(cursor, ' ');
        if (cursor == nullptr)
            return std::nullopt;
        ++cursor;
    }
    return std::strtoull(cursor, nullptr, 10);
}
