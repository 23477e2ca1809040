// The registry calls of the machine library, in the few forms the host programs need.
#include "host/common/resident_registry.h"

#include <unistd.h>

#include "machine/process/residency.h"

bool register_own_block(const std::string& name, int paragraphs, const std::string& service)
{
    return register_this_process(static_cast<std::uint16_t>(paragraphs), name.c_str(), service.c_str());
}

void release_block_of(pid_t pid)
{
    release_resident_block(residency_directory(), pid);
}

pid_t find_live_block(const std::string& name)
{
    std::optional<ResidentBlock> block = find_resident_block(residency_directory(), name.c_str());
    return block ? static_cast<pid_t>(block->process_id) : -1;
}

std::string registry_directory()
{
    return residency_directory();
}
