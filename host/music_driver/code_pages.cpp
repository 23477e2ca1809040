// Read-only file mappings found in /proc/self/smaps; MADV_DONTNEED on those without private copies.
#include "host/music_driver/code_pages.h"

#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace {

struct CodeMapping {
    unsigned long start = 0;
    unsigned long end = 0;
    bool read_only = false;  // code or constant data of a file, never writable
    bool copied = false;     // some page was written to and holds a private copy
};

void release(const CodeMapping& mapping)
{
    if (mapping.read_only && !mapping.copied && mapping.end > mapping.start)
        madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED);
}

}  // namespace

void release_code_pages()
{
    std::FILE* maps = std::fopen("/proc/self/smaps", "re");
    if (maps == nullptr)
        return;
    CodeMapping mapping;
    char line[4096];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0, end = 0, offset = 0, inode = 0;
        char permissions[8] = {};
        char device[16] = {};
        if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu", &start, &end, permissions, &offset, device, &inode) == 6) {
            release(mapping);
            bool read_only = std::strcmp(permissions, "r-xp") == 0 || std::strcmp(permissions, "r--p") == 0;
            mapping = CodeMapping{start, end, read_only && inode != 0, false};
            continue;
        }
        unsigned long kilobytes = 0;
        if (std::sscanf(line, "Anonymous: %lu kB", &kilobytes) == 1 && kilobytes > 0)
            mapping.copied = true;
    }
    release(mapping);
    std::fclose(maps);
}
