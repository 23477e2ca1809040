// getcwd() and chdir() of the run-time library.
#include <cstring>

#include "machine/dos/directories.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"
#include "machine/system/runtime.h"

char* dos_get_current_directory(char* buffer, int size)
{
    Machine& machine = the_machine();
    idle_effect(machine);
    int drive = dos_ready(machine).cursor.current_drive;
    std::optional<std::string> text = current_directory_text(machine, drive);
    if (!text || buffer == nullptr)
        return nullptr;
    std::string full = std::string(1, static_cast<char>('A' + drive)) + ":\\" + *text;
    if (size <= 0 || full.size() + 1 > static_cast<std::size_t>(size))
        return nullptr;
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    return buffer;
}

int dos_change_directory(const char* path)
{
    idle_effect(the_machine());
    return change_directory(the_machine(), path) ? 0 : -1;
}
