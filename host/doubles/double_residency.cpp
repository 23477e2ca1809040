#include "host/doubles/double_residency.h"

#include <unistd.h>

#include "machine/process/residency.h"

void drop_double_block()
{
    release_resident_block(residency_directory(), ::getpid());
}

pid_t find_double_block(const std::string& program)
{
    std::optional<ResidentBlock> block = find_resident_block(residency_directory(), program.c_str());
    return block ? static_cast<pid_t>(block->process_id) : -1;
}
