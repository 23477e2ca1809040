#include "tavrix_run.h"

#include "tests/support/built_paths.h"
#include <filesystem>

const std::string tavrix_usage = "TAVRIX  PC-9801 Music Jukebox  Ver1.10"
                                 "\nUsage : TAVRIX.EXE ＭＤＦファイル ([/|-][OPTION]) \n"
                                 "  OPTION:  Tmin:sec (１曲の演奏時間)\n"
                                 "  EX.      T3:20 -> ３分２０秒\n"
                                 "ＭＤＦファイルは、必ず指定して下さい\n"
                                 "詳しくは README.DOC をお読みください\n";

ProgramResult run_tavrix(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    std::string copy = directory.file("tavrix");
    if (!file_exists(copy))
        std::filesystem::copy_file(built::tavrix, copy);
    ProgramCall call;
    call.program = copy;
    call.arguments = arguments;
    call.working_directory = directory.path();
    call.environment = headless_run_settings;
    call.environment.insert(call.environment.end(), environment.begin(), environment.end());
    return run_built_program(call);
}
