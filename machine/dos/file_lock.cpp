// The lock of a shared file, and whether two names lead to one file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "machine/dos/dos_names.h"
#include "machine/dos/shared_files.h"
#include "machine/dos/text_file.h"
#include "machine/system/machine.h"

namespace {

constexpr int held = 0;
constexpr int time_ran_out = 1;
constexpr int cannot_lock = -1;
constexpr long retry_nanoseconds = 10'000'000;
constexpr long nanoseconds_per_millisecond = 1'000'000;

std::int64_t monotonic_ns()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// held, time_ran_out or cannot_lock; `deadline_ns` < 0 waits as long as it takes.
int take_lock(int descriptor, std::int64_t deadline_ns)
{
    for (;;) {
        int flags = deadline_ns < 0 ? LOCK_EX : LOCK_EX | LOCK_NB;
        if (::flock(descriptor, flags) == 0)
            return held;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return cannot_lock;
        if (monotonic_ns() >= deadline_ns)
            return time_ran_out;
        timespec pause{0, retry_nanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

bool same_identity(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the name still leads to the file that is open.
bool name_leads_to(const DosFile& file)
{
    struct stat open_status;
    struct stat named_status;
    return ::fstat(file.descriptor, &open_status) == 0 && ::stat(file.host_path.c_str(), &named_status) == 0 &&
           same_identity(open_status, named_status);
}

}

int dos_lock_file(DosFile* file, int wait_milliseconds)
{
    if (file == nullptr || file->descriptor < 0 || file->reads_memory || file->host_path.empty())
        return cannot_lock;
    if (file->locked)
        return held;
    std::int64_t deadline_ns = wait_milliseconds < 0 ? -1
                                                     : monotonic_ns() + wait_milliseconds * nanoseconds_per_millisecond;
    for (;;) {
        int result = take_lock(file->descriptor, deadline_ns);
        if (result != held)
            return result;
        if (name_leads_to(*file)) {
            file->locked = true;
            return held;
        }
        // Another run put a new file in place meanwhile: its result is what this run works on.
        int reopened = ::open(file->host_path.c_str(), file->reopen_flags);
        if (reopened < 0)
            return cannot_lock;
        settle_file(*file);
        ::close(file->descriptor);
        file->descriptor = reopened;
        file->at_end = false;
    }
}

int dos_same_file(DosFile* file, const char* name)
{
    if (file == nullptr || file->descriptor < 0 || name == nullptr)
        return 0;
    DosState& dos = dos_ready(the_machine());
    std::optional<ResolvedName> resolved = resolve_dos_name(dos.drives, dos.cursor, name);
    struct stat open_status;
    struct stat named_status;
    return resolved && resolved->exists && ::fstat(file->descriptor, &open_status) == 0 &&
                   ::stat(resolved->host_path.c_str(), &named_status) == 0 && same_identity(open_status, named_status)
               ? 1
               : 0;
}
