// The test process itself as the resident mouse driver, in a registry of its own that is removed
// when it goes.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine/process/residency.h"

struct ResidentMouse {
    std::string directory;

    explicit ResidentMouse(std::uint16_t paragraphs = 1024)
    {
        char pattern[] = "/tmp/pc98-mouse-test-XXXXXX";
        directory = mkdtemp(pattern);
        register_resident_block(directory, getpid(), paragraphs, "MOUSE.COM", "int33h");
    }
    ~ResidentMouse()
    {
        release_resident_block(directory, getpid());
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    ResidentMouse(const ResidentMouse&) = delete;
    ResidentMouse& operator=(const ResidentMouse&) = delete;
};

// One registry with the mouse for the whole test process.
inline const std::string& test_residency_directory()
{
    static const ResidentMouse mouse;
    return mouse.directory;
}
