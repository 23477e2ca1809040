#include "machine/dos/in_place_write.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t block_bytes = 65536;

// Reads up to `length` bytes at `offset`; the count, or -1.
ssize_t read_at(int descriptor, char* data, std::size_t length, off_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        ssize_t count = ::pread(descriptor, data + done, length - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

bool write_at(int descriptor, const char* data, std::size_t length, off_t offset)
{
    while (length > 0) {
        ssize_t count = ::pwrite(descriptor, data, length, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data += count;
        length -= static_cast<std::size_t>(count);
        offset += count;
    }
    return true;
}

}

bool reserve_room(int descriptor, off_t size)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur)
        return false;
    if (size == 0 || ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return true;
    // A file system that cannot reserve room ahead is written without.
    return errno == EOPNOTSUPP || errno == ENOSYS;
}

bool write_in_place(int target, int source)
{
    static char wanted[block_bytes];
    static char present[block_bytes];
    struct stat source_status;
    if (::fstat(source, &source_status) != 0)
        return false;
    off_t size = source_status.st_size;
    bool differs = false;
    for (off_t offset = 0; offset < size; offset += static_cast<off_t>(block_bytes)) {
        std::size_t length = static_cast<std::size_t>(std::min<off_t>(size - offset, block_bytes));
        if (read_at(source, wanted, length, offset) != static_cast<ssize_t>(length))
            return false;
        if (!differs) {
            ssize_t found = read_at(target, present, length, offset);
            if (found < 0)
                return false;
            differs = static_cast<std::size_t>(found) != length || std::memcmp(wanted, present, length) != 0;
        }
        if (differs && !write_at(target, wanted, length, offset))
            return false;
    }
    return ::ftruncate(target, size) == 0 && ::fsync(target) == 0;
}
