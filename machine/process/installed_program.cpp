// dos_find_installed_program(): where a program the user installed is, never the current directory.
#include <cstdlib>
#include <cstring>

#include "machine/process/program_search.h"
#include "machine/system/idle.h"
#include "machine/system/machine.h"
#include "machine/system/runtime.h"

bool dos_find_installed_program(const char* name, const char* const directories[], char* found, int size)
{
    Machine& machine = the_machine();
    idle_effect(machine);
    DosState& dos = dos_ready(machine);
    std::vector<std::string> folders;
    for (int i = 0; directories != nullptr && directories[i] != nullptr; ++i)
        folders.push_back(directories[i]);
    std::optional<std::string> program = find_installed_program(dos.drives, dos.cursor, name, folders,
                                                                std::getenv("PATH"));
    if (!program || found == nullptr || size <= 0 || program->size() + 1 > static_cast<std::size_t>(size))
        return false;
    std::memcpy(found, program->c_str(), program->size() + 1);
    return true;
}
