// Copies made to take a file's place, and the completion of writes in place that were cut off.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "machine/dos/copy_cleanup.h"
#include "machine/dos/copy_places.h"
#include "machine/dos/in_place_write.h"
#include "machine/dos/replacement_copies.h"
#include "machine/dos/shared_files.h"
#include "machine/dos/text_file.h"

namespace {

// The place of the host file `file` has open; nullopt when its name no longer leads to it.
std::optional<HostFilePlace> place_of_open_file(const DosFile& file, struct stat& status)
{
    std::optional<HostFilePlace> place = real_place_of(file.host_path);
    struct stat named;
    if (!place || ::fstat(file.descriptor, &status) != 0 || ::stat(place->path().c_str(), &named) != 0 ||
        named.st_dev != status.st_dev || named.st_ino != status.st_ino)
        return std::nullopt;
    return place;
}

// A complete copy left for `status`'s file is trusted only when this user made it: a plain file,
// reached without a link, with no other name.
int open_trusted_copy(const std::string& path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        status.st_nlink != 1) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

}

int open_pending_copy(const DosFile& file)
{
    struct stat status;
    std::optional<HostFilePlace> place;
    if (file.descriptor < 0 || !(place = place_of_open_file(file, status)))
        return -1;
    return open_trusted_copy(pending_copy_path(*place, status.st_ino));
}

DosFile* dos_create_replacement(DosFile* file)
{
    struct stat status;
    std::optional<HostFilePlace> place;
    if (file == nullptr || file->descriptor < 0 || file->reads_memory || !(place = place_of_open_file(*file, status)))
        return nullptr;
    std::string copy_path;
    SignalHold hold;
    int descriptor = create_fresh_copy(*place, copy_path);
    if (descriptor < 0)
        return nullptr;
    int slot = remove_at_end(copy_path);
    DosFile* copy = slot < 0 ? nullptr : adopt_descriptor(descriptor, copy_path);
    if (copy == nullptr) {
        keep_after_end(slot);
        ::close(descriptor);
        ::unlink(copy_path.c_str());
        return nullptr;
    }
    copy->replaces = place->path();
    copy->cleanup_slot = slot;
    return copy;
}

void forget_replacement_copy(DosFile& copy)
{
    SignalHold hold;
    ::unlink(copy.host_path.c_str());
    keep_after_end(copy.cleanup_slot);
    copy.cleanup_slot = -1;
    copy.replaces.clear();
}

int dos_finish_replacement(DosFile* file)
{
    struct stat status;
    std::optional<HostFilePlace> place;
    if (file == nullptr || !file->locked || !(place = place_of_open_file(*file, status)))
        return -1;
    remove_unfinished_copies(*place);
    std::string pending = pending_copy_path(*place, status.st_ino);
    int copy = open_trusted_copy(pending);
    if (copy < 0)
        return 0;
    settle_file(*file);
    SignalHold hold;
    bool written = write_in_place(file->descriptor, copy);
    // The set-id bits the cut-off write took from the file are kept in the copy's mode.
    struct stat copy_status, now;
    if (written && ::fstat(copy, &copy_status) == 0 && ::fstat(file->descriptor, &now) == 0 &&
        (copy_status.st_mode & ~now.st_mode & (S_ISUID | S_ISGID)) != 0)
        ::fchmod(file->descriptor, (now.st_mode | (copy_status.st_mode & (S_ISUID | S_ISGID))) & 07777);
    ::close(copy);
    if (!written)
        return -1;
    ::unlink(pending.c_str());
    sync_directory(place->directory);
    return 1;
}
