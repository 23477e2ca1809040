// A complete copy put in a file's place: renamed over it when the copy can be given everything the
// host keeps for the file, otherwise written into it in place, guarded by the copy beside it.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "machine/dos/copy_cleanup.h"
#include "machine/dos/copy_places.h"
#include "machine/dos/in_place_write.h"
#include "machine/dos/shared_files.h"
#include "machine/dos/text_file.h"
#include "machine/system/runtime.h"

namespace {

constexpr int replaced = 0;
constexpr int left_as_it_was = -1;
constexpr int cut_off_in_place = -2;
constexpr mode_t permission_bits = 07777;

// A rename keeps the file's content only: the copy must be able to carry its owner, group and
// mode, and the file must have no other name and no extended attributes (access lists, labels).
bool copy_can_stand_in(int file, int copy, const struct stat& status)
{
    if (status.st_nlink != 1)
        return false;
    ssize_t attributes = ::flistxattr(file, nullptr, 0);
    if (attributes != 0 && !(attributes < 0 && errno == ENOTSUP))
        return false;
    struct stat copy_status;
    if (::fstat(copy, &copy_status) != 0)
        return false;
    if ((copy_status.st_uid != status.st_uid || copy_status.st_gid != status.st_gid) &&
        ::fchown(copy, status.st_uid, status.st_gid) != 0)
        return false;
    return ::fchmod(copy, status.st_mode & permission_bits) == 0;
}

// The copy becomes the guard: named so that the next run finds it, and never over another file.
bool name_as_pending(const std::string& copy_path, const std::string& pending)
{
    if (::renameat2(AT_FDCWD, copy_path.c_str(), AT_FDCWD, pending.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return ::link(copy_path.c_str(), pending.c_str()) == 0 && ::unlink(copy_path.c_str()) == 0;
}

int fail(DosFile* replacement)
{
    dos_close(replacement);
    return left_as_it_was;
}

// The copy no longer needs removing: it is the file now, or the guard of a write in place.
void settle_copy(DosFile* replacement, const std::string& new_path)
{
    keep_after_end(replacement->cleanup_slot);
    replacement->cleanup_slot = -1;
    replacement->replaces.clear();
    replacement->host_path = new_path;
}

int replace_in_place(DosFile* file, DosFile* replacement, const struct stat& status, const HostFilePlace& place)
{
    struct stat copy_status;
    if (::fstat(replacement->descriptor, &copy_status) != 0 || !reserve_room(file->descriptor, copy_status.st_size))
        return fail(replacement);
    std::string pending = pending_copy_path(place, status.st_ino);
    SignalHold hold;
    if (!name_as_pending(replacement->host_path, pending))
        return fail(replacement);
    settle_copy(replacement, pending);
    sync_directory(place.directory);
    settle_file(*file);
    if (!write_in_place(file->descriptor, replacement->descriptor)) {
        dos_close(replacement);
        return cut_off_in_place;
    }
    ::unlink(pending.c_str());
    sync_directory(place.directory);
    dos_close(replacement);
    return replaced;
}

}

int dos_replace_file(DosFile* file, DosFile* replacement)
{
    if (replacement == nullptr)
        return left_as_it_was;
    if (file == nullptr || file->descriptor < 0 || replacement->replaces.empty())
        return fail(replacement);
    std::optional<HostFilePlace> place = real_place_of(replacement->replaces);
    struct stat status;
    struct stat named;
    if (!flush_file(*replacement) || ::fsync(replacement->descriptor) != 0 || !place ||
        ::fstat(file->descriptor, &status) != 0 || ::stat(place->path().c_str(), &named) != 0 ||
        named.st_dev != status.st_dev || named.st_ino != status.st_ino)
        return fail(replacement);
    if (!copy_can_stand_in(file->descriptor, replacement->descriptor, status))
        return replace_in_place(file, replacement, status, *place);
    {
        SignalHold hold;
        if (::rename(replacement->host_path.c_str(), place->path().c_str()) != 0)
            return fail(replacement);
        settle_copy(replacement, place->path());
    }
    sync_directory(place->directory);
    dos_close(replacement);
    return replaced;
}
