// Makes the test process itself the resident mouse driver, in a registry of its own.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine/process/residency.h"
#include "machine/system/machine.h"

struct ScopedResidentMouse {
    std::string directory;

    ScopedResidentMouse()
    {
        char pattern[] = "/tmp/pc98-mouse-test-XXXXXX";
        directory = mkdtemp(pattern);
        the_machine().config.residency_dir = directory;
        register_resident_block(directory, getpid(), 0x100, "MOUSE.COM", "int33h");
    }
    ~ScopedResidentMouse()
    {
        release_resident_block(directory, getpid());
        std::filesystem::remove_all(directory);
    }
};
