// The DOS state as it is when the machine starts: the drive map and the position of the host working directory.
#include "machine/dos/directories.h"
#include "machine/dos/dos_state.h"
#include "machine/system/machine.h"

DosState& dos_ready(Machine& machine)
{
    DosState& dos = machine.dos;
    if (dos.started)
        return dos;
    dos.started = true;
    dos.transfer_area = dos.default_transfer_area;
    dos.drives = parse_drive_map(machine.config.drive_map.c_str());
    dos.cursor = cursor_for_host_directory(dos.drives, host_working_directory());
    give_deep_start_directory_a_drive(machine);
    return dos;
}
