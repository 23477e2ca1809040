#include "fuzz/fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

void remove_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(fuzz_directory(), ignored);
}

}

const std::string& fuzz_directory()
{
    static const std::string directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrix-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    static const bool cleaned = (std::atexit(remove_directory), true);
    (void)cleaned;
    return directory;
}

std::string write_fuzz_input(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::string path = fuzz_directory() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}
