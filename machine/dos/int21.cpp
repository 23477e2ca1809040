#include "machine/dos/int21.h"

#include "machine/base/pc98.h"
#include "machine/console/console_services.h"
#include "machine/dos/directories.h"
#include "machine/dos/file_search.h"
#include "machine/dos/memory.h"
#include "machine/system/machine.h"

void dos_interrupt_21h(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments)
{
    out = in;
    out.x.cflag = 0;
    switch (in.h.ah) {
    case dos_function::read_key_with_echo:
        dos_read_key_with_echo(machine, in, out);
        break;
    case dos_function::direct_console:
        dos_direct_console_io(machine, in, out);
        break;
    case dos_function::select_disk:
        dos_select_disk(machine, in, out);
        break;
    case dos_function::get_default_drive:
        dos_get_default_drive(machine, in, out);
        break;
    case dos_function::set_transfer_area:
        dos_set_transfer_area(machine, in, out, segments);
        break;
    case dos_function::get_time:
        dos_get_time(machine, in, out);
        break;
    case dos_function::change_directory:
        dos_change_directory_function(machine, in, out, segments);
        break;
    case dos_function::get_current_directory:
        dos_get_current_directory_function(machine, in, out, segments);
        break;
    case dos_function::allocate_memory:
        dos_allocate_memory(machine, in, out);
        break;
    case dos_function::find_first:
        dos_find_first(machine, in, out, segments);
        break;
    case dos_function::find_next:
        dos_find_next(machine, in, out);
        break;
    default:
        machine_fault("int 21h function %02Xh is not implemented", in.h.ah);
    }
}
