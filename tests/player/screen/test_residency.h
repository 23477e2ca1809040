// A private residency registry for in-process tests, in which this test process itself provides
// the mouse driver's services; removed when the tests end.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/process/residency.h"

struct TestResidency {
    std::string directory;
    TestResidency()
    {
        char pattern[] = "/tmp/player-tests-residency-XXXXXX";
        directory = mkdtemp(pattern);
        register_resident_block(directory, getpid(), 1024, "MOUSE.COM", "int33h");
    }
    ~TestResidency()
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

inline const std::string& test_residency_directory()
{
    static const TestResidency residency;
    return residency.directory;
}
