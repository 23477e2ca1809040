#include "machine/dos/int21.h"

#include "machine/console/console_services.h"
#include "machine/dos/directories.h"
#include "machine/dos/file_search.h"
#include "machine/dos/memory.h"
#include "machine/system/machine.h"
#include "machine/system/runtime.h"

namespace {

constexpr std::uint8_t reported_major_version = 3;
constexpr std::uint8_t reported_minor_version = 30;

}

void dos_interrupt_21h(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments)
{
    out = in;
    out.x.cflag = 0;
    switch (in.h.ah) {
    case 0x01:  // read keyboard with echo
        dos_read_key_with_echo(machine, in, out);
        break;
    case 0x06:  // direct console input and output
        dos_direct_console_io(machine, in, out);
        break;
    case 0x0E:  // select disk
        dos_select_disk(machine, in, out);
        break;
    case 0x19:  // get default drive
        dos_get_default_drive(machine, in, out);
        break;
    case 0x1A:  // set disk transfer area
        dos_set_transfer_area(machine, in, out, segments);
        break;
    case 0x2C:  // get time
        dos_get_time(machine, in, out);
        break;
    case 0x2F:  // get disk transfer area
        segments.es = dos_ready(machine).transfer_area;
        out.x.bx = 0;
        break;
    case 0x30:  // get DOS version
        out.h.al = reported_major_version;
        out.h.ah = reported_minor_version;
        break;
    case 0x3B:  // change current directory
        dos_change_directory_function(machine, in, out, segments);
        break;
    case 0x47:  // get current directory
        dos_get_current_directory_function(machine, in, out, segments);
        break;
    case 0x48:  // allocate memory
        dos_allocate_memory(machine, in, out);
        break;
    case 0x4C:  // terminate with return code
        dos_exit(in.h.al);
    case 0x4E:  // find first matching file
        dos_find_first(machine, in, out, segments);
        break;
    case 0x4F:  // find next matching file
        dos_find_next(machine, in, out);
        break;
    default:
        machine_fault("int 21h function %02Xh is not implemented", in.h.ah);
    }
}
