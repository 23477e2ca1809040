#include "tool/directory_search.h"

#include <cstring>

#include "machine/base/pc98.h"

namespace {

constexpr std::uint16_t ordinary_files_only = 0;

DosRegs registers_in;
DosRegs registers_out;

}

int find_first_match(DiskTransferArea& area, const char* pattern)
{
    SegmentRegs segments;
    segments.ds = area.bytes;
    registers_in = {};
    registers_in.h.ah = dos_function::set_transfer_area;
    registers_in.x.dx = 0;
    call_interrupt(dos_interrupt, registers_in, registers_out, segments);

    // The pattern is only read by DOS.
    segments.ds = reinterpret_cast<std::uint8_t*>(const_cast<char*>(pattern));
    registers_in = {};
    registers_in.h.ah = dos_function::find_first;
    registers_in.x.cx = ordinary_files_only;
    registers_in.x.dx = 0;
    call_interrupt(dos_interrupt, registers_in, registers_out, segments);
    return registers_out.x.cflag;
}

int find_next_match()
{
    registers_in = {};
    registers_in.h.ah = dos_function::find_next;
    call_interrupt(dos_interrupt, registers_in, registers_out);
    return registers_out.x.cflag;
}

void found_name(const DiskTransferArea& area, char (&name)[found_name_size])
{
    std::memcpy(name, area.bytes + found_name_offset, found_name_size);
    name[found_name_size - 1] = '\0';
}
