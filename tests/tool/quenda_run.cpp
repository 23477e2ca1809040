#include "quenda_run.h"
#include "tests/support/built_paths.h"

ProgramResult run_quenda(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                         const std::string& keys, off_t file_size_limit)
{
    ProgramCall call;
    call.program = built::quenda;
    call.arguments = arguments;
    call.standard_input = keys;
    call.working_directory = directory.path();
    call.file_size_limit = file_size_limit;
    call.environment = headless_run_settings;
    return run_built_program(call);
}
