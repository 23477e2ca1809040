#include "machine/dos/directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "machine/dos/dos_errors.h"
#include "machine/dos/dos_names.h"
#include "machine/dos/short_names.h"
#include "machine/system/machine.h"

namespace {

void fail(DosRegs& out, std::uint16_t error)
{
    out.x.cflag = 1;
    out.x.ax = error;
}

}

void follow_current_directory(Machine& machine)
{
    DosState& dos = dos_ready(machine);
    std::string directory = host_directory_of(dos.drives, dos.cursor, dos.cursor.current_drive);
    // A directory removed behind DOS's back leaves the host where it was.
    if (::chdir(directory.c_str()) != 0)
        return;
}

bool fits_current_directory(const std::string& text)
{
    return drive_prefix_length + text.size() <= longest_current_directory;
}

void give_deep_start_directory_a_drive(Machine& machine)
{
    DosState& dos = machine.dos;
    int drive = dos.cursor.current_drive;
    std::optional<std::string> text = current_directory_text(machine, drive);
    if (!text || fits_current_directory(*text))
        return;
    for (int letter = first_added_drive; letter < drive_count; ++letter) {
        if (drive_is_mapped(dos.drives, letter))
            continue;
        std::string host = host_directory_of(dos.drives, dos.cursor, drive);
        dos.drives.root[letter] = host;
        dos.cursor.directory[letter].clear();
        dos.cursor.current_drive = letter;
        dos.added_drive = std::string(1, static_cast<char>('A' + letter)) + "=" + host;
        return;
    }
}

bool change_directory(Machine& machine, const char* path)
{
    DosState& dos = dos_ready(machine);
    if (path == nullptr || path[0] == '\0')
        return false;
    std::optional<ResolvedName> resolved = resolve_dos_name(dos.drives, dos.cursor, path);
    if (!resolved || !resolved->exists)
        return false;
    struct stat status;
    if (::stat(resolved->host_path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    const std::string& root = dos.drives.root[resolved->drive];
    std::string below = resolved->host_path.substr(root.size());
    while (!below.empty() && below[0] == '/')
        below.erase(0, 1);
    // A directory DOS could not name within its limit cannot become current.
    std::string before = dos.cursor.directory[resolved->drive];
    dos.cursor.directory[resolved->drive] = below;
    std::optional<std::string> text = current_directory_text(machine, resolved->drive);
    if (!text || !fits_current_directory(*text)) {
        dos.cursor.directory[resolved->drive] = before;
        return false;
    }
    if (resolved->drive == dos.cursor.current_drive)
        follow_current_directory(machine);
    return true;
}

std::optional<std::string> current_directory_text(Machine& machine, int drive)
{
    DosState& dos = dos_ready(machine);
    if (!drive_is_mapped(dos.drives, drive))
        return std::nullopt;
    std::string text;
    std::string host = dos.drives.root[drive];
    const std::string& below = dos.cursor.directory[drive];
    std::size_t start = 0;
    while (start < below.size()) {
        std::size_t end = below.find('/', start);
        if (end == std::string::npos)
            end = below.size();
        std::string component = below.substr(start, end - start);
        std::string dos_name = dos_name_of(host, component);
        if (dos_name != component)
            dos.cursor.shown_aliases[join_host_path(host, dos_name)] = component;
        text += (text.empty() ? "" : "\\") + dos_name;
        host = join_host_path(host, component);
        start = end + 1;
    }
    return text;
}

void dos_get_default_drive(Machine& machine, const DosRegs&, DosRegs& out)
{
    out.h.al = static_cast<std::uint8_t>(dos_ready(machine).cursor.current_drive);
}

void dos_select_disk(Machine& machine, const DosRegs& in, DosRegs& out)
{
    DosState& dos = dos_ready(machine);
    // DOS ignores a drive that does not exist and still answers with the number of drives.
    if (drive_is_mapped(dos.drives, in.h.dl)) {
        dos.cursor.current_drive = in.h.dl;
        follow_current_directory(machine);
    }
    out.h.al = lastdrive_count;
}

void dos_change_directory_function(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments)
{
    if (segments.ds == nullptr)
        return fail(out, dos_error_path_not_found);
    const char* path = reinterpret_cast<const char*>(segments.ds + in.x.dx);
    if (!change_directory(machine, path))
        return fail(out, dos_error_path_not_found);
}

void dos_get_current_directory_function(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments)
{
    DosState& dos = dos_ready(machine);
    int drive = in.h.dl == 0 ? dos.cursor.current_drive : in.h.dl - 1;
    std::optional<std::string> text = current_directory_text(machine, drive);
    if (!text)
        return fail(out, dos_error_invalid_drive);
    if (segments.ds == nullptr || text->size() + 1 > current_directory_bytes)
        return fail(out, dos_error_path_not_found);
    std::memcpy(segments.ds + in.x.si, text->c_str(), text->size() + 1);
}
