#include "machine/dos/memory.h"

#include <algorithm>

#include "machine/dos/dos_errors.h"
#include "machine/process/machine_identity.h"
#include "machine/process/residency.h"
#include "machine/system/machine.h"

namespace {

// This machine's resident programs load above the running one (another machine's on a shared
// registry are in memory of their own); the blocks it allocates come after them.
std::uint32_t first_free_segment(Machine& machine)
{
    std::uint32_t segment = dos_system_paragraphs + program_block_paragraphs;
    for (const ResidentBlock& block :
         list_machine_blocks(machine_residency_directory(machine), machine_of_this_process()))
        segment += block.paragraphs;
    for (const MemoryGrant& grant : dos_ready(machine).grants)
        segment += grant.paragraphs;
    return segment;
}

}

std::uint16_t largest_free_block(Machine& machine)
{
    std::uint32_t used = first_free_segment(machine);
    if (used >= conventional_memory_paragraphs)
        return 0;
    return static_cast<std::uint16_t>(conventional_memory_paragraphs - used);
}

void dos_allocate_memory(Machine& machine, const DosRegs& in, DosRegs& out)
{
    std::uint32_t segment = first_free_segment(machine);
    std::uint16_t largest = largest_free_block(machine);
    if (in.x.bx > largest) {
        out.x.cflag = 1;
        out.x.ax = dos_error_insufficient_memory;
        out.x.bx = largest;
        return;
    }
    dos_ready(machine).grants.push_back({static_cast<std::uint16_t>(segment), in.x.bx});
    out.x.ax = static_cast<std::uint16_t>(segment);
}
