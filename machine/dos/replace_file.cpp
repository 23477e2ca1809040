// A complete copy put in a file's place: renamed over it when the copy can be given everything the
// host keeps for the file, otherwise written into it in place, guarded by the copy beside it.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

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
constexpr int mode_cannot_be_kept = -3;
constexpr mode_t permission_bits = 07777;
constexpr mode_t set_id_bits = S_ISUID | S_ISGID;

bool in_group(gid_t group)
{
    if (::getegid() == group)
        return true;
    gid_t groups[NGROUPS_MAX];
    int count = ::getgroups(NGROUPS_MAX, groups);
    for (int index = 0; index < count; ++index)
        if (groups[index] == group)
            return true;
    return false;
}

// The host takes the set-user-id bit, and the set-group-id bit of a group-executable file, from a
// file that is written; root's writes keep them.
bool write_clears_mode(const struct stat& status)
{
    if (::geteuid() == 0)
        return false;
    mode_t mode = status.st_mode;
    return (mode & S_ISUID) || ((mode & S_ISGID) && (mode & S_IXGRP));
}

// Whether this user may give the file its mode back: its owner, and for the set-group-id bit a
// member of its group (the host drops the bit from anyone else's chmod).
bool may_give_mode_back(const struct stat& status)
{
    if (::geteuid() == 0)
        return true;
    return status.st_uid == ::geteuid() && (!(status.st_mode & S_ISGID) || in_group(status.st_gid));
}

bool mode_is(int descriptor, mode_t mode)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && (status.st_mode & permission_bits) == (mode & permission_bits);
}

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
    // The host may drop a set-group-id bit silently: the copy stands in only with the whole mode.
    return ::fchmod(copy, status.st_mode & permission_bits) == 0 && mode_is(copy, status.st_mode);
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
    // Written in place, the file would lose a set-id bit that this user cannot give back.
    if (write_clears_mode(status) && !may_give_mode_back(status)) {
        dos_close(replacement);
        return mode_cannot_be_kept;
    }
    struct stat copy_status;
    if (::fstat(replacement->descriptor, &copy_status) != 0 || !reserve_room(file->descriptor, copy_status.st_size))
        return fail(replacement);
    // The copy carries the file's set-id bits, which a cut-off write may have taken from the file,
    // so that whoever finishes the write gives them back.
    if (::fchmod(replacement->descriptor, S_IRUSR | S_IWUSR | (status.st_mode & set_id_bits)) != 0)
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
    if (!mode_is(file->descriptor, status.st_mode))
        ::fchmod(file->descriptor, status.st_mode & permission_bits);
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
