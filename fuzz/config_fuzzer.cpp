// Feeds arbitrary bytes to the mp.cfg reader through a file beside a made-up executable.
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_runtime.h"
#include "player/files/config_reader.h"
#include "player/files/player_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    write_fuzz_input("mp.cfg", data, size);
    std::string executable = fuzz_directory() + "/tavrix";
    for (int row = 1; row <= driver_row_count; ++row)
        driver_table.rows[row].path[0] = '\0';
    if (setjmp(fuzz_exit_point) == 0) {
        read_config(executable.c_str());
        for (int row = 1; row <= driver_row_count; ++row)
            if (std::memchr(driver_table.rows[row].path, '\0', sizeof driver_table.rows[row].path) == nullptr)
                std::abort();
        if (std::strcmp(driver_table.mouse_driver_path, driver_table.rows[mouse_driver_row].path) != 0)
            std::abort();
    } else {
        // The file is there, so the reader has no reason to end the program.
        std::abort();
    }
    fuzz_close_open_files();
    return 0;
}
