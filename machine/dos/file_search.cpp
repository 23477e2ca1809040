#include "machine/dos/file_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "machine/display/character_set.h"
#include "machine/dos/dos_errors.h"
#include "machine/dos/dos_names.h"
#include "machine/dos/name_encoding.h"
#include "machine/dos/short_names.h"
#include "machine/system/machine.h"

namespace {

constexpr std::size_t name_field = 8;
constexpr std::size_t form_length = 11;
constexpr int dos_epoch_year = 1980;

// Where find first keeps its state inside the reserved part of the DTA.
constexpr int reserved_drive_offset = 0x00;
constexpr int reserved_template_offset = 0x01;
constexpr int reserved_attribute_offset = 0x0C;
constexpr int reserved_identity_offset = 0x0D;
constexpr int reserved_next_offset = 0x11;

// Attributes a search always includes; hidden, system and directory entries only when asked for.
constexpr std::uint8_t attributes_always_found = attribute_read_only | attribute_archive;

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void fail(DosRegs& out, std::uint16_t error)
{
    out.x.cflag = 1;
    out.x.ax = error;
}

void put_word(std::uint8_t* area, int offset, std::uint16_t value)
{
    area[offset] = static_cast<std::uint8_t>(value & 0xFF);
    area[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_long(std::uint8_t* area, int offset, std::uint32_t value)
{
    put_word(area, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    put_word(area, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t get_long(const std::uint8_t* area, int offset)
{
    return static_cast<std::uint32_t>(area[offset]) | static_cast<std::uint32_t>(area[offset + 1]) << 8 |
           static_cast<std::uint32_t>(area[offset + 2]) << 16 | static_cast<std::uint32_t>(area[offset + 3]) << 24;
}

void stamp_of(std::time_t modified, std::uint16_t& time, std::uint16_t& date)
{
    std::tm local{};
    ::localtime_r(&modified, &local);
    int year = local.tm_year + 1900;
    if (year < dos_epoch_year) {
        time = 0;
        date = static_cast<std::uint16_t>(1 << 5 | 1);  // 1980-01-01
        return;
    }
    time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    date = static_cast<std::uint16_t>((year - dos_epoch_year) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

// The DOS attribute of a host entry; false when it cannot be examined (a dangling link).
bool attribute_of(const std::string& host_path, const std::string& host_name, struct stat& status,
                  std::uint8_t& attribute)
{
    if (::stat(host_path.c_str(), &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
        attribute = attribute_directory;
    else if (S_ISREG(status.st_mode))
        attribute = attribute_archive | ((status.st_mode & S_IWUSR) ? 0 : attribute_read_only);
    else
        attribute = attribute_system;
    if (host_name[0] == '.')
        attribute |= attribute_hidden;
    return true;
}

bool wanted(std::uint8_t attribute, std::uint16_t search_attributes)
{
    std::uint8_t special = attribute & static_cast<std::uint8_t>(~attributes_always_found);
    return (special & ~search_attributes) == 0;
}

void fill_transfer_area(std::uint8_t* area, const FileSearch::Found& found)
{
    area[transfer_attribute_offset] = found.attribute;
    put_word(area, transfer_time_offset, found.time);
    put_word(area, transfer_date_offset, found.date);
    put_long(area, transfer_size_offset, found.size);
    std::memset(area + transfer_name_offset, 0, transfer_area_bytes - transfer_name_offset);
    std::memcpy(area + transfer_name_offset, found.dos_name, std::strlen(found.dos_name));
}

FileSearch& free_slot(DosState& dos)
{
    FileSearch* oldest = &dos.searches[0];
    for (FileSearch& search : dos.searches) {
        if (search.identity == 0)
            return search;
        if (search.identity < oldest->identity)
            oldest = &search;
    }
    return *oldest;
}

FileSearch* slot_of(DosState& dos, std::uint32_t identity)
{
    if (identity == 0)
        return nullptr;
    for (FileSearch& search : dos.searches)
        if (search.identity == identity)
            return &search;
    return nullptr;
}

}

std::string eleven_character_form(const std::string& name)
{
    std::string form(form_length, ' ');
    std::size_t i = 0;
    // Fills one field from name[i] up to a dot (or the end); a double-byte character stays whole.
    auto fill_field = [&](std::size_t position, std::size_t field_end, bool stop_at_dot) {
        for (; i < name.size() && !(stop_at_dot && name[i] == '.'); ++i) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            if (c == '*') {
                std::fill(form.begin() + static_cast<long>(position), form.begin() + static_cast<long>(field_end), '?');
                position = field_end;
            } else if (is_shift_jis_lead(c) && i + 1 < name.size()) {
                if (position + 2 <= field_end) {
                    form[position++] = name[i];
                    form[position++] = name[i + 1];
                } else {
                    position = field_end;
                }
                ++i;
            } else if (position < field_end && c != '.') {
                form[position++] = upper(name[i]);
            }
        }
    };
    fill_field(0, name_field, true);
    if (i < name.size()) {
        ++i;
        fill_field(name_field, form_length, false);
    }
    return form;
}

bool wildcard_matches(const std::string& pattern_form, const std::string& name_form)
{
    for (std::size_t i = 0; i < form_length; ++i)
        if (pattern_form[i] != '?' && pattern_form[i] != name_form[i])
            return false;
    return true;
}

void dos_set_transfer_area(Machine& machine, const DosRegs& in, DosRegs&, SegmentRegs& segments)
{
    DosState& dos = dos_ready(machine);
    dos.transfer_area = segments.ds ? segments.ds + in.x.dx : dos.default_transfer_area;
}

void dos_find_first(Machine& machine, const DosRegs& in, DosRegs& out, SegmentRegs& segments)
{
    DosState& dos = dos_ready(machine);
    if (segments.ds == nullptr)
        return fail(out, dos_error_path_not_found);
    std::string pattern = reinterpret_cast<const char*>(segments.ds + in.x.dx);
    std::size_t split = pattern.find_last_of("\\/");
    if (split == std::string::npos && drive_of_name(pattern.c_str()) >= 0)
        split = 1;
    std::string directory_part = split == std::string::npos ? "" : pattern.substr(0, split + 1);
    std::string name_part = split == std::string::npos ? pattern : pattern.substr(split + 1);

    std::optional<ResolvedName> directory = resolve_dos_name(dos.drives, dos.cursor, directory_part.c_str());
    struct stat status;
    if (!directory || !directory->exists || ::stat(directory->host_path.c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode))
        return fail(out, dos_error_path_not_found);

    std::string pattern_form = eleven_character_form(name_part);
    FileSearch& search = free_slot(dos);
    search.identity = dos.next_search_identity++;
    search.found.clear();
    for (const DirectoryName& entry : list_directory_names(directory->host_path)) {
        FileSearch::Found found{};
        std::memcpy(found.dos_name, entry.dos_name, sizeof found.dos_name);
        if (name_part.empty() || !wildcard_matches(pattern_form, eleven_character_form(found.dos_name)))
            continue;
        std::string host_path = join_host_path(directory->host_path, entry.host_name);
        if (!attribute_of(host_path, entry.host_name, status, found.attribute) || !wanted(found.attribute, in.x.cx))
            continue;
        stamp_of(status.st_mtime, found.time, found.date);
        found.size = S_ISREG(status.st_mode) ? static_cast<std::uint32_t>(status.st_size) : 0;
        search.found.push_back(found);
    }
    std::sort(search.found.begin(), search.found.end(), [](const FileSearch::Found& a, const FileSearch::Found& b) {
        return std::strcmp(a.dos_name, b.dos_name) < 0;
    });
    if (search.found.empty()) {
        search.identity = 0;
        bool wildcard = name_part.find_first_of("*?") != std::string::npos;
        return fail(out, wildcard ? dos_error_no_more_files : dos_error_file_not_found);
    }

    std::uint8_t* area = dos.transfer_area;
    std::memset(area, 0, transfer_reserved_bytes);
    area[reserved_drive_offset] = static_cast<std::uint8_t>(directory->drive + 1);
    std::memcpy(area + reserved_template_offset, pattern_form.data(), form_length);
    area[reserved_attribute_offset] = in.h.cl;
    put_long(area, reserved_identity_offset, search.identity);
    put_long(area, reserved_next_offset, 1);
    fill_transfer_area(area, search.found[0]);
}

void dos_find_next(Machine& machine, const DosRegs&, DosRegs& out)
{
    DosState& dos = dos_ready(machine);
    std::uint8_t* area = dos.transfer_area;
    FileSearch* search = slot_of(dos, get_long(area, reserved_identity_offset));
    if (search == nullptr)
        return fail(out, dos_error_no_more_files);
    std::uint32_t next = get_long(area, reserved_next_offset);
    if (next >= search->found.size()) {
        search->identity = 0;
        search->found.clear();
        return fail(out, dos_error_no_more_files);
    }
    fill_transfer_area(area, search->found[next]);
    put_long(area, reserved_next_offset, next + 1);
}
