// The six driver rows and how each one installs and releases.
#include "host/music_driver/driver_rows.h"

#include <strings.h>

namespace {

constexpr int paragraph_bytes = 16;

// clang-format off
constexpr DriverRow driver_rows[] = {
    {"SOLANV3.EXE", 64 * 1024 / paragraph_bytes, false, true},
    {"KIVRA.COM", 40 * 1024 / paragraph_bytes, true, false},
    {"TOLMA.COM", 48 * 1024 / paragraph_bytes, false, false},
    {"PERDIX.COM", 32 * 1024 / paragraph_bytes, true, false},
    {"VANTO.COM", 40 * 1024 / paragraph_bytes, false, false},
    {"QUILLO.COM", 56 * 1024 / paragraph_bytes, false, false},
};
// clang-format on

const char* last_component(const char* path)
{
    const char* last = path;
    for (const char* cursor = path; *cursor != '\0'; ++cursor) {
        if (*cursor == '/' || *cursor == '\\')
            last = cursor + 1;
    }
    return last;
}

}  // namespace

const DriverRow* driver_row_for(const char* program_path)
{
    if (program_path == nullptr)
        return nullptr;
    const char* name = last_component(program_path);
    for (const DriverRow& row : driver_rows) {
        if (strcasecmp(name, row.executable) == 0)
            return &row;
    }
    return nullptr;
}
